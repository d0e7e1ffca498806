// The signals a thread the program starts for itself must never take.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace numeric {

// Ctrl+C, SIGTERM and SIGHUP go to the main thread, whose waiting reads they must interrupt: a
// thread the program starts for itself starts with them blocked (the mask is inherited from the
// thread that starts it, which blocks them meanwhile), so no signal is ever taken by it, not even
// before it first runs.
class SignalsHeldFromNewThreads {
 public:
  SignalsHeldFromNewThreads() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&signals, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &signals, &previous_);
  }
  ~SignalsHeldFromNewThreads() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeldFromNewThreads(const SignalsHeldFromNewThreads&) = delete;
  SignalsHeldFromNewThreads& operator=(const SignalsHeldFromNewThreads&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace numeric
