# Run by ctest after the test programs' lists are read: every test of a suite in
# KOLVANE_CONCURRENCY_SUITES (alternatives of a pattern) gains the label concurrency beside its
# folder's. KOLVANE_TEST_LISTS holds "<variable with a program's tests>:<folder>" entries.
foreach(entry IN LISTS KOLVANE_TEST_LISTS)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 tests)
  list(GET entry 1 folder)
  foreach(test IN LISTS ${tests})
    # Suite.Name, or Prefix/Suite.Name/... for parameterised suites.
    if(test MATCHES "^([^/.]+/)?(${KOLVANE_CONCURRENCY_SUITES})\\.")
      set_tests_properties("${test}" PROPERTIES LABELS "${folder};concurrency")
    endif()
  endforeach()
endforeach()
