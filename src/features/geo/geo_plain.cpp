#include "geo_plain.h"

namespace quorvane {

QString geoPlain(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x0103: // ă
        case 0x0102: // Ă
        case 0x00E2: // â
        case 0x00C2: // Â
            c = QLatin1Char('a');
            break;
        case 0x00EE: // î
        case 0x00CE: // Î
            c = QLatin1Char('i');
            break;
        case 0x0219: // ș
        case 0x0218: // Ș
        case 0x015F: // ş
        case 0x015E: // Ş
            c = QLatin1Char('s');
            break;
        case 0x021B: // ț
        case 0x021A: // Ț
        case 0x0163: // ţ
        case 0x0162: // Ţ
            c = QLatin1Char('t');
            break;
        default:
            break;
        }
    }
    return out.toLower();
}

} // namespace quorvane
