#include "ais/ais_fragments.h"

#include <utility>

AisFragmentResult AisFragments::offer(const AisSentence& sentence) {
  InProgress& channel = channels_[sentence.channel == AisChannel::A ? 0 : 1];
  if (sentence.fragment == 1) {
    channel.next = 1;
    channel.fragments = sentence.fragments;
    channel.messageId.assign(sentence.messageId);
    channel.bits.clear();
  } else if (channel.next != sentence.fragment || channel.fragments != sentence.fragments ||
             channel.messageId != sentence.messageId) {
    channel.next = 0;
    return AisFragmentResult::OutOfOrder;
  }
  // Fill bits count only at the end of the message; a sender's fill on an earlier fragment
  // would shift every bit after it.
  const bool last = sentence.fragment == sentence.fragments;
  if (!channel.bits.appendArmored(sentence.payload, last ? sentence.fillBits : 0)) {
    channel.next = 0;
    return AisFragmentResult::BadPayload;
  }
  if (!last) {
    ++channel.next;
    return AisFragmentResult::Pending;
  }
  channel.next = 0;
  std::swap(completed_, channel.bits);
  return AisFragmentResult::Complete;
}
