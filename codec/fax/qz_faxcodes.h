// The white and black run-length codes of one-dimensional fax coding:
// terminating codes for runs 0 to 63, make-up codes for 64 to 1728 per
// colour, and the extended make-up codes 1792 to 2560 shared by both.
#pragma once

#include <cstdint>

struct QZ_FaxCode {
  uint16_t run;
  uint8_t length;  // bits
  uint8_t code;    // the code's bits as a number; always fits a byte
};

extern const QZ_FaxCode kQZFaxWhiteTerminating[64];
extern const QZ_FaxCode kQZFaxBlackTerminating[64];
extern const QZ_FaxCode kQZFaxWhiteMakeup[27];
extern const QZ_FaxCode kQZFaxBlackMakeup[27];
extern const QZ_FaxCode kQZFaxExtendedMakeup[13];

// Longest run code (black make-up codes have 13 bits).
constexpr int kQZFaxMaxCodeLength = 13;
