/*
 * Turns a coordinate's number text and hemisphere letter into one signed field of decimal degrees.
 */
#include "nmea/named_fields.h"

#include "nmea/nmea_values.h"

void FieldLister::coordinate(std::string_view name, std::string_view text,
                             std::string_view hemisphere, std::string_view hemispheres) {
  NamedField& field = add(name, NamedField::Kind::Coordinate, text);
  LatitudeValue value;  // the degrees-and-minutes arithmetic is the same for both axes
  value.value = realOf(text);
  field.number = value.decimalDegrees();
  // Without a valid letter the field stays listed with its unsigned number, but marked not
  // present.
  if (hemisphere.size() != 1 || hemispheres.find(hemisphere[0]) == std::string_view::npos) {
    field.present = false;
    return;
  }
  if (hemisphere[0] == hemispheres[1]) field.number = -field.number;
}
