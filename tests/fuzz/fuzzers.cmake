# The fuzz harnesses (harness/NAME_fuzz.cpp, corpus/NAME), with the inputs a libFuzzer run of each
# takes: the stream reader sets up its block decoding for every input, so it takes fewer in the
# same time. The test build replays each corpus; the libFuzzer build (harness/) runs each.
set(SIZEPCA_FUZZERS number_stream typed_number text_answer free_format_round_trip)
set(runs_number_stream 20000)
set(runs_typed_number 100000)
set(runs_text_answer 100000)
set(runs_free_format_round_trip 100000)
