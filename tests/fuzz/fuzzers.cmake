# The fuzz harnesses (harness/NAME_fuzz.cpp, corpus/NAME), with the inputs a libFuzzer run of each
# takes and its longest input. The stream reader sets up its block decoding for every input, and
# the table import writes and reads a file and checks it against a reference reading, so they
# take fewer in the same time; a report whose tables are to hold together needs longer inputs than
# a table does. The test build replays each corpus; the libFuzzer build (harness/) runs each.
set(SIZEPCA_FUZZERS number_stream typed_number text_answer free_format_round_trip table_import
                    report_reading)
set(runs_number_stream 20000)
set(runs_typed_number 100000)
set(runs_text_answer 100000)
set(runs_free_format_round_trip 100000)
set(runs_table_import 3000)
set(runs_report_reading 5000)
set(max_len_report_reading 8192)
foreach(fuzzer ${SIZEPCA_FUZZERS})
  if(NOT DEFINED max_len_${fuzzer})
    set(max_len_${fuzzer} 4096)
  endif()
endforeach()
