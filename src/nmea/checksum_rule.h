// Where a decoder finds a sentence's checksum: the two rules of the one decoder.
#pragma once

enum class ChecksumRule {
  // The original decoding: each type judges the checksum at its fixed field, so that a
  // sentence with fields added after the type's own fails its check.
  AtFixedField,
  // The modern decoding: the checksum after the last "*" has been judged before the type reads
  // the sentence; the types read the optional tails of their field lists.
  AtLastStar,
};
