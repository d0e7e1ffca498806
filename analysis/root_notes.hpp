// What the finding of each root noted, as the report's lines say it.
#pragma once

namespace analysis {

struct RootNotes {
  bool refined = false;       // "ROOT k REFINED IN DOUBLE PRECISION ..."
  bool found_again = false;   // "ROOT k FOUND AGAIN ORTHOGONAL ..."
  bool direct = false;        // among "ROOTS k TO L FOUND DIRECTLY ..."
  bool not_positive = false;  // reported as 1E-08
};

}  // namespace analysis
