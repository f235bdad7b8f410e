// The web session: what the page is told after each action, and only that.
#include <gtest/gtest.h>

#include <string>

#include "controls/layout.h"
#include "plot/surface.h"
#include "web/session.h"

namespace {

using window::web::Session;

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(WebSession, FirstSyncTellsEverythingThenOnlyWhatChanged) {
    Session session;
    const std::string first = session.sync();
    EXPECT_NE(first.find("\"caption\":\"Balistra by VeLkArO v1.3.29\""), std::string::npos);
    EXPECT_NE(first.find("\"focus\":\"txtrx0\""), std::string::npos);
    EXPECT_NE(first.find("\"txtry0\":{\"text\":\"15\",\"sel\":[2,2],\"enabled\":1,\"held\":0}"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\"plot\":"), std::string::npos);
    EXPECT_NE(first.find("\"beeps\":0"), std::string::npos);
    EXPECT_EQ(session.sync(), "{}");

    // A digit typed at the end of txtrx0 (the click leaves the caret there).
    session.click("txtrx0");
    EXPECT_EQ(session.sync(), "{}");
    session.character(U'7');
    EXPECT_EQ(session.sync(), "{\"controls\":{\"txtrx0\":{\"text\":\"07\",\"sel\":[2,2]}}}");
    // A letter is refused by the filter: a beep, no text.
    session.character(U'a');
    EXPECT_EQ(session.sync(), "{\"beeps\":1}");
}

TEST(WebSession, FocusTextFlagsAndPlotOfACalculation) {
    Session session;
    session.sync();
    session.click("cmdcalcular");
    const std::string diff = session.sync();
    EXPECT_NE(diff.find("\"focus\":\"cmdcalcular\""), std::string::npos);
    EXPECT_NE(diff.find("\"txtvuelo\":{\"text\":\"5,82750274959999\""), std::string::npos);
    EXPECT_NE(diff.find("\"lblx(13)\":{\"caption\":\"54,93\"}"), std::string::npos);
    EXPECT_NE(diff.find("\"plot\":"), std::string::npos);
    // The button was disabled and enabled again inside the handler: nothing to show.
    EXPECT_EQ(diff.find("\"cmdcalcular\":"), std::string::npos);
    // Components mode disables the speed box and the direction frame.
    session.click("opt1");
    const std::string modes = session.sync();
    EXPECT_NE(modes.find("\"txtvinicial\":{\"enabled\":0}"), std::string::npos);
    EXPECT_NE(modes.find("\"Frame2\":{\"enabled\":0}"), std::string::npos);
    EXPECT_NE(modes.find("\"opt1\":{\"value\":1}"), std::string::npos) << modes;
}

TEST(WebSession, MessagesAreSentOnceAfterTheAction) {
    Session session;
    session.sync();
    session.click("txtaccelinicial(1)");
    session.keyPress(8);
    session.keyPress(8);
    session.keyPress(8);
    session.keyPress(8);
    session.character(U'0');
    session.click("cmdcalcular");
    const std::string diff = session.sync();
    EXPECT_EQ(count(diff, "\"title\":\"Error\""), 1u) << diff;
    EXPECT_NE(diff.find("\"text\":\"Imposible realizar cálculo.\\u000d\\u000aTipo de error: "),
              std::string::npos)
        << diff;
    EXPECT_EQ(session.sync().find("messages"), std::string::npos);
}

TEST(WebSession, WhatTheBoxEditedComesBackOnlyForTheFocusedWritableBox) {
    Session session;
    session.sync();
    // Not focused: refused.
    session.edited("txtry0", "99", 2, 2);
    EXPECT_EQ(session.form().c.txtry0.Text, "15");
    session.click("txtry0");
    session.edited("txtry0", "1€5", 1, 2);  // the selection is the euro sign
    EXPECT_EQ(session.form().c.txtry0.Text, "1€5");
    EXPECT_EQ(session.form().c.txtry0.sel.start, 1u);
    EXPECT_EQ(session.form().c.txtry0.sel.length, 1u);
    // The page already shows it: only the selection it handed back is echoed.
    EXPECT_EQ(session.sync(),
              "{\"focus\":\"txtry0\",\"controls\":{\"txtry0\":{\"text\":\"1€5\",\"sel\":[1,2]}}}");
    // A read-only result box takes nothing.
    session.click("txtvuelo");
    session.edited("txtvuelo", "1", 1, 1);
    EXPECT_EQ(session.form().c.txtvuelo.Text, "");
}

TEST(WebSession, PointerOverThePlotInPixels) {
    Session session;
    session.click("cmdcalcular");
    // Pixel x of the drawing area that is 10.5 user units: the readout shows it.
    const double x = 10.5 / session.form().dibu.ScaleWidth() * plot::Surface::kImageWidth;
    const double y = 5.0 / session.form().dibu.ScaleHeight() * plot::Surface::kImageHeight;
    session.mouseMove("Dibu", x, y);
    EXPECT_EQ(session.form().c.lblmouse.Caption, "Posición: 010,50  ,  049,9332");
    session.mouseMove("FORM1", 0, 0);
    EXPECT_EQ(session.form().c.lblmouse.Caption, "");
}

TEST(WebSession, PlotAsImageBytesAtEachRatio) {
    Session session;
    session.click("cmdcalcular");
    for (const double ratio : {1.0, 2.0}) {
        session.setDeviceRatio(ratio);
        const std::size_t count = static_cast<std::size_t>(session.plotWidth()) *
                                  static_cast<std::size_t>(session.plotHeight());
        EXPECT_EQ(session.plotWidth(), static_cast<int>(plot::Surface::kImageWidth * ratio));
        const std::uint32_t* pixels = session.plotPixels();
        const std::uint8_t* bytes = session.plotRgba();
        std::size_t red = 0, black = 0, white = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* b = bytes + 4 * i;
            ASSERT_EQ((std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2], pixels[i])
                << "pixel " << i << " at ratio " << ratio;
            ASSERT_EQ(b[3], 255);
            red += b[0] == 255 && b[1] == 0 && b[2] == 0;
            black += b[0] == 0 && b[1] == 0 && b[2] == 0;
            white += b[0] == 255 && b[1] == 255 && b[2] == 255;
        }
        // The trace's colours in their places: red near the top, black, the background.
        EXPECT_GT(red, 0u);
        EXPECT_GT(black, 0u);
        EXPECT_EQ(red + black + white, count);
    }
}

TEST(WebSession, Utf16AndCodePointPlaces) {
    // "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes, two UTF-16 units), "b".
    const std::string s = "aé€😀b";
    const struct {
        std::size_t points, units;
    } places[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6}};
    for (const auto& p : places) {
        EXPECT_EQ(window::web::utf16Index(s, p.points), p.units) << p.points;
        EXPECT_EQ(window::web::codePointIndex(s, p.units), p.points) << p.units;
    }
    EXPECT_EQ(window::web::utf16Index(s, 99), 6u);
    EXPECT_EQ(window::web::jsonString("a\"\\\r\n€"), "\"a\\\"\\\\\\u000d\\u000a€\"");
}

TEST(WebSession, LayoutHasEveryRowWithItsCaptionAndAccessKey) {
    const std::string json = Session::layoutJson();
    EXPECT_EQ(count(json, "\"name\":"), window::layout::items().size());
    EXPECT_NE(json.find("\"name\":\"cmdcalcular\",\"kind\":\"button\",\"container\":\"\","
                        "\"left\":"),
              std::string::npos);
    EXPECT_NE(json.find("\"caption\":\"Calcular\",\"accessKey\":0"), std::string::npos);
    EXPECT_NE(json.find("\"caption\":\"=\",\"accessKey\":0"), std::string::npos);
    EXPECT_NE(json.find("\"accessibleName\":\"Posición inicial: X\""), std::string::npos);
    EXPECT_NE(json.find("\"width\":782,\"height\":300"), std::string::npos);
}

}  // namespace
