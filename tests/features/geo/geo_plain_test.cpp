#include "features/geo/geo_plain.h"

#include <gtest/gtest.h>

using namespace quorvane;

TEST(GeoPlain, FoldsRomanianLettersInBothFormsAndLowersTheRest) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        {"ăâî", "aai"},
        {"ĂÂÎ", "aai"},
        // Comma below (today's letters) and cedilla (older keyboards, old data).
        {"ș ț", "s t"},
        {"ş ţ", "s t"},
        {"ȘȚ", "st"},
        {"ŞŢ", "st"},
        {"Țesătorii din Ştefăneşti", "tesatorii din stefanesti"},
        {"Cluj-Napoca 0111", "cluj-napoca 0111"},
        // Other accented letters are only lowered, not folded.
        {"ÉÖ", "éö"},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(geoPlain(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}
