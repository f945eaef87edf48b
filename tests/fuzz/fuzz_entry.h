#pragma once

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// One fuzz target: its entry file defines these two, and both the corpus
// replay (replay_main.cpp) and the libFuzzer binary (libfuzzer_main.cpp) call
// the same entry.

// Feeds one input to the parsers the target covers.
int fuzzOneInput(const uint8_t *data, size_t size);

// Tokens for the fuzzer's dictionary (may be empty).
QStringList fuzzDictionary();

// The punctuation and the awkward numbers of JSON, for targets that read it.
inline QStringList jsonTokens()
{
    return QStringLiteral(
               "{ } [ ] : , null true false 0 -1 1.5 1e300 9223372036854775807 9223372036854775808 "
               "9007199254740993 -0 \\u0000 \\ud800")
        .split(u' ');
}

// A property checked on every input. A failure aborts, which the fuzzer
// keeps as a crash with its input and the replay reports as a failed test.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
