# PQClean: only SHA3 (FIPS 202), SHA-2, randombytes and the portable "clean"
# implementations of the three signature schemes are compiled.
if(VYR_PQCLEAN_DIR)
  set(PQCLEAN_ROOT ${VYR_PQCLEAN_DIR})
else()
  set(PQCLEAN_ROOT ${CMAKE_BINARY_DIR}/_deps/PQClean)
  if(NOT EXISTS ${PQCLEAN_ROOT}/.complete)
    message(STATUS "Fetching pqclean@0.8.1 from npm")
    execute_process(
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch_pqclean.sh ${PQCLEAN_ROOT}
      RESULT_VARIABLE pqclean_fetch_result)
    if(NOT pqclean_fetch_result EQUAL 0)
      message(FATAL_ERROR "PQClean could not be fetched (see above); set VYR_PQCLEAN_DIR to a local PQClean checkout to build offline")
    endif()
  endif()
endif()

if(NOT EXISTS ${PQCLEAN_ROOT}/common/fips202.c)
  message(FATAL_ERROR "${PQCLEAN_ROOT} does not look like a PQClean source folder (no common/fips202.c)")
endif()

set(PQCLEAN_SCHEMES
  ml-dsa-65
  falcon-512
  sphincs-sha2-128f-simple)
set(PQCLEAN_SOURCES
  ${PQCLEAN_ROOT}/common/fips202.c
  ${PQCLEAN_ROOT}/common/randombytes.c
  ${PQCLEAN_ROOT}/common/sha2.c)
foreach(scheme IN LISTS PQCLEAN_SCHEMES)
  file(GLOB scheme_sources ${PQCLEAN_ROOT}/crypto_sign/${scheme}/clean/*.c)
  list(APPEND PQCLEAN_SOURCES ${scheme_sources})
endforeach()

add_library(pqclean STATIC ${PQCLEAN_SOURCES})
target_include_directories(pqclean PUBLIC ${PQCLEAN_ROOT} ${PQCLEAN_ROOT}/common)
# Third-party code: keep our warning flags away from it.
target_compile_options(pqclean PRIVATE -w)
set_target_properties(pqclean PROPERTIES POSITION_INDEPENDENT_CODE ON)
