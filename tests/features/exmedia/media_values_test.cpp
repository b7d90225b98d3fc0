/*
 * Checks the plain values behind the media lists without a server: reading and writing ExmList as
 * JSON, finding UkTv sites by id, and turning DigiOnline slugs into names and page addresses.
 */
#include "features/exmedia/digi_online.h"
#include "features/exmedia/exm_list.h"
#include "features/exmedia/uk_tv.h"

#include <gtest/gtest.h>

using namespace quorvane;

TEST(ExmList, ReadAndWriteBack) {
    // The dumps are compared as text, so key order counts: the second row gives its keys in
    // reverse and expects the fixed order back. An absent or null source or extra is left out on
    // writing, while missing texts become "" and canEdit false.
    const std::vector<std::pair<const char*, const char*>> rows{
        {R"({})", R"({"groupId":"","groupName":"","mode":"","canEdit":false,"sourceVersion":""})"},
        {R"({"extra":{"a":1},"sourceVersion":"v2","source":{"id":"root"},"canEdit":true,"mode":"view",)"
         R"("groupName":"Vecinii","groupId":"g1"})",
         R"({"groupId":"g1","groupName":"Vecinii","mode":"view","canEdit":true,"source":{"id":"root"},)"
         R"("sourceVersion":"v2","extra":{"a":1}})"},
        {R"({"source":null,"extra":null})",
         R"({"groupId":"","groupName":"","mode":"","canEdit":false,"sourceVersion":""})"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(ExmList::fromJson(Json::parse(in)).toJson().dump(), out) << in;
    EXPECT_THROW(ExmList::fromJson(Json::parse(R"({"groupId":7})")), JsonTypeError);
}

TEST(UkTv, SitesById) {
    ASSERT_EQ(UkTv::sites().size(), 3u);
    for (const auto& site : UkTv::sites()) {
        const auto found = UkTv::byId(site.id);
        ASSERT_TRUE(found) << site.id.toStdString();
        // Two different sites sharing an id would fail here, because byId can return only one of
        // them.
        EXPECT_EQ(*found, site);
        EXPECT_FALSE(site.channels.empty());
        EXPECT_TRUE(site.home.startsWith("https://"));
    }
    EXPECT_FALSE(UkTv::byId("necunoscut").has_value());
    EXPECT_FALSE(UkTv::byId("").has_value());
}

TEST(DigiOnline, NamesAndPages) {
    // Hyphens separate words and empty pieces vanish, so "--x--" gives "X". Capitalising the first
    // letter is not enough for "tvr-1", which must give "TVR 1".
    const std::vector<std::pair<QString, QString>> rows{
        {"digi24", "Digi24"}, {"digi-sport-1", "Digi Sport 1"},
        {"tvr-1", "TVR 1"},   {"film-now", "Film Now"},
        {"--x--", "X"},       {"", ""},
    };
    for (const auto& [slug, name] : rows)
        EXPECT_EQ(DigiOnline::nameOf(slug), name) << slug.toStdString();
    const DigiChannel c{"sport", "digi-sport-2"};
    EXPECT_EQ(c.url(), "https://www.digionline.ro/sport/digi-sport-2");
    EXPECT_EQ(c.name(), "Digi Sport 2");
}
