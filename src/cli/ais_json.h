// The keys `decode` adds for AIS sentences and tag blocks.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "ais/ais_decoder.h"
#include "nmea/tag_block.h"

// For an AIS sentence (tag block removed): decodes it with decoder, and on a completed message
// or a joined fragment makes object say so (ok, mnemonic, talker, description) and adds "ais".
// A refused AIS sentence keeps ok false with the reason in "error". Other lines: nothing.
void addAisKeys(nlohmann::ordered_json& object, std::string_view sentence, AisDecoder& decoder);

// {"s":"ezerozade","c":1700000000,"n":3,...,"checksum":"valid"}: c and n as numbers when they
// are whole numbers.
nlohmann::ordered_json tagBlockJson(const TagBlock& block);
