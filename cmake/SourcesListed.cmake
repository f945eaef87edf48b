# Run as a test: fails when a file of the kinds the folders' CMakeLists.txt
# list is listed nowhere. Such a file would be left out without a word: a
# test that never runs, a view or an asset that never ships.
#
#     cmake -DROOT=<source dir> -DLISTED=<file, one listed path a line> [-DBENCH=ON] -P SourcesListed.cmake
file(STRINGS ${LISTED} listed)
set(kinds
    ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.qml ${ROOT}/src/app/assets/*
    ${ROOT}/tests/tst_*.cpp ${ROOT}/tests/support/*.cpp ${ROOT}/tests/support/*.h)
if(BENCH)
    list(APPEND kinds ${ROOT}/bench/bench_*.cpp)
endif()
file(GLOB_RECURSE present RELATIVE ${ROOT} ${kinds})
list(REMOVE_ITEM present ${listed})
if(present)
    list(JOIN present "\n    " unlisted)
    message(FATAL_ERROR "listed in no CMakeLists.txt:\n    ${unlisted}")
endif()
