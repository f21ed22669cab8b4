if(NOT EXISTS "${LOG}")
  file(WRITE "${LOG}" "")
endif()
