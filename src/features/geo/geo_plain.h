#pragma once

#include <QString>

namespace quorvane {

// The text as searches compare it: the Romanian letters ă â î ș ț (the
// cedilla forms ş ţ too, which older keyboards and data still carry) and
// their capitals as plain a a i s t, everything in lower case.
QString geoPlain(const QString& text);

} // namespace quorvane
