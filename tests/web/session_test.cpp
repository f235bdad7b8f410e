// The web session: what the page is told after each action, and only that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
    // The browser keeps its own chords, and the form hears nothing of them: Ctrl+F (find),
    // Alt+D (the address bar, no access key of the window); Alt+C is Calcular's.
    EXPECT_TRUE(Session::platformKeeps("f", false, true, false));
    EXPECT_TRUE(Session::platformKeeps("d", false, false, true));
    EXPECT_FALSE(Session::platformKeeps("c", false, false, true));
    EXPECT_FALSE(Session::platformKeeps("F", true, true, false));
    EXPECT_EQ(session.keyDown("f", false, true, false), 1);
    EXPECT_EQ(session.keyDown("n", false, true, false), 1);
    EXPECT_EQ(session.sync(), "{}");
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

// The page keeps the launch of the last calculation in its address: a sync tells it
// after each calculation, and only then; a launch the page opens is taken whole or
// told why not.
TEST(WebSession, TellsTheLaunchAfterEachCalculation) {
    const std::string launch =
        "\"launch\":\"v1;vel=modulo;dir=angulo;x0=0;y0=15;vx=0;vy=0;v=30;ang=60;sen=1;cos=0;"
        "ax=0;ay=-9,8;grafica=si\"";
    Session session;
    EXPECT_EQ(session.sync().find("\"launch\""), std::string::npos);
    session.click("cmdcalcular");
    EXPECT_NE(session.sync().find(launch), std::string::npos);
    session.click("txtrx0");
    EXPECT_EQ(session.sync().find("\"launch\""), std::string::npos);

    const std::string text =
        "v1;vel=modulo;dir=angulo;x0=1;y0=15;vx=0;vy=0;v=30;ang=60;sen=1;cos=0;"
        "ax=0;ay=-9,8;grafica=si";
    session.openLaunch(text, "");
    const std::string opened = session.sync();
    EXPECT_NE(opened.find("\"launch\":\"" + text + "\""), std::string::npos) << opened;
    session.openLaunch("v9", "clase.balistra");
    const std::string refused = session.sync();
    EXPECT_NE(refused.find("No se pudo abrir el archivo «clase.balistra».\\u000d\\u000aMotivo: es "
                           "de una versión más nueva de Balistra (v9)."),
              std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("\"launch\""), std::string::npos);
    EXPECT_EQ(session.form().c.txtrx0.Text, "1");
}

void fill(Session& session, const char* name, std::u32string_view text) {
    session.click(name);
    session.edit(name, "selectall");
    for (const char32_t u : text) session.character(u);
}

// A pointer's click on Calcular that calculates asks the page to bring the results into
// view, once; a key that runs it, another command and a failed calculation do not.
TEST(WebSession, APointersCalculationBringsTheResultsIntoView) {
    struct Case {
        const char* name;
        void (*act)(Session&);
        bool reveals;
        bool writesResults = true;
    };
    const Case cases[] = {
        {"tap on Calcular", [](Session& s) { s.click("cmdcalcular"); }, true},
        {"Alt+C", [](Session& s) { s.keyDown("c", false, false, true); }, false},
        {"Enter at Calcular",
         [](Session& s) {
             s.giveFocus("cmdcalcular");
             s.keyDown("Enter", false, false, false);
         },
         false},
        {"tap on Borrar", [](Session& s) { s.click("cmdborrar"); }, false, false},
        {"tap on Calcular that fails",
         [](Session& s) {
             fill(s, "txtaccelinicial(1)", U"0");
             s.click("cmdcalcular");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.sync();
        c.act(session);
        const std::string diff = session.sync();
        EXPECT_EQ(count(diff, "\"reveal\":\"results\""), c.reveals ? 1u : 0u) << diff;
        EXPECT_EQ(diff.find("\"txtvuelo\":{\"text\"") != std::string::npos, c.writesResults);
        EXPECT_EQ(session.sync().find("reveal"), std::string::npos);
    }
}

std::size_t inked(const Session::Picture& plot) {
    std::size_t n = 0;
    for (const std::uint32_t p : plot.rgba) n += p != plot.rgba.front();
    return n;
}

TEST(WebSession, AMessageComesWithTheWindowAsItWasWhenShown) {
    // A flight of 2E19 s whose trace overflows late: the points drawn so far and the
    // disabled Calcular are behind the message; after it, the plot is erased and
    // Calcular enabled again.
    Session session;
    session.sync();
    session.click("opt1");
    fill(session, "txtv0x", U"1");
    fill(session, "txtv0y", U"0,00000000001");
    fill(session, "txtaccelinicial(1)", U"-0,000000000000000000000000000001");
    session.sync();
    session.click("cmdcalcular");
    const std::string diff = session.sync();
    const std::size_t messages = diff.find("\"messages\":[");
    ASSERT_NE(messages, std::string::npos) << diff;
    EXPECT_EQ(count(diff, "\"title\":"), 1u);
    const std::string before = diff.substr(messages);
    const std::string after = diff.substr(0, messages);
    EXPECT_NE(before.find("Desbordamiento"), std::string::npos) << before;
    EXPECT_NE(before.find("\"cmdcalcular\":{\"enabled\":0,\"held\":1}"), std::string::npos)
        << before;
    EXPECT_NE(before.find("\"txtvuelo\":{\"text\":\"2,00000014999999E+19\""), std::string::npos);
    EXPECT_NE(before.find("\"plot\":"), std::string::npos);
    EXPECT_NE(after.find("\"cmdcalcular\":{\"enabled\":1,\"held\":0}"), std::string::npos) << after;
    EXPECT_NE(after.find("\"plot\":"), std::string::npos);
    EXPECT_EQ(after.find("txtvuelo"), std::string::npos) << "written before the message";

    const Session::Picture* shown = session.messagePlot(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, session.plotWidth());
    EXPECT_EQ(shown->rgba.size(), std::size_t(shown->width) * std::size_t(shown->height));
    EXPECT_GT(inked(*shown), 0u);
    const Session::Picture now{
        {session.plotPixels(), session.plotPixels() + shown->rgba.size()}, 0, 0};
    EXPECT_EQ(inked(now), 0u);
    EXPECT_EQ(session.messagePlot(1), nullptr);
    session.sync();
    EXPECT_EQ(session.messagePlot(0), nullptr) << "kept until the next sync only";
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
    // The page already shows it: only the selection it handed back is echoed, as a
    // box that takes the focus has its selection shown.
    EXPECT_EQ(session.sync(), "{\"focus\":\"txtry0\",\"controls\":{\"txtry0\":{\"sel\":[1,2]}}}");
    // A read-only result box takes nothing, and its element gets the form's text back.
    session.click("txtvuelo");
    session.sync();
    session.edited("txtvuelo", "1", 1, 1);
    EXPECT_EQ(session.form().c.txtvuelo.Text, "");
    EXPECT_EQ(session.sync(), "{\"controls\":{\"txtvuelo\":{\"text\":\"\",\"sel\":[0,0]}}}");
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

// ---------------------------------------------------------------------------------------------
// The plot menu: what it offers, the bytes it saves, and a write that failed.

TEST(WebSession, PlotMenuOffersWhatTheFormOffers) {
    Session session;
    const struct {
        const char* action;  // a click, or none
        bool plot, results;  // what is offered after it
    } steps[] = {
        {nullptr, false, false},     {"cmdcalcular", true, true}, {"cmdborrar", false, true},
        {"cmdcalcular", true, true}, {"Check1", true, true},      {"cmdcalcular", false, true},
    };
    for (const auto& step : steps) {
        if (step.action) session.click(step.action);
        const std::string at = step.action ? step.action : "start";
        EXPECT_EQ(session.offers("copyplot"), step.plot) << at;
        EXPECT_EQ(session.offers("saveplot"), step.plot) << at;
        EXPECT_EQ(session.offers("savedata"), step.plot) << at;
        EXPECT_EQ(session.offers("copyvalues"), step.plot) << at;
        EXPECT_EQ(session.offers("copyresults"), step.results) << at;
    }
    EXPECT_FALSE(session.offers("Copiar gráfica"));
}

TEST(WebSession, SavedBytesAreTheFormsAndAPngIsLeftToThePage) {
    Session session;
    EXPECT_EQ(session.fileBytes("savedata", "trayectoria.csv"), "");
    session.click("cmdcalcular");
    window::Form1& form = session.form();
    const std::string csv = form.dataCsv();
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(session.fileBytes("savedata", "trayectoria.csv"), csv);
    EXPECT_EQ(session.fileBytes("saveplot", "grafica.svg"), form.plotSvg());
    EXPECT_EQ(session.fileBytes("copyresults", "x.csv"), "");

    const struct {
        const char* command;
        const char* name;
        int scale;  // 0: the form's bytes, no picture to paint
    } names[] = {
        {"saveplot", "grafica.png", 1},    {"saveplot", "GRAFICA.PNG", 1},
        {"saveplot", "grafica.2x.png", 2}, {"saveplot", "grafica.2X.PNG", 2},
        {"saveplot", "grafica.svg", 0},    {"saveplot", "grafica.Png", 0},
        {"saveplot", "grafica2x.png", 1},  {"savedata", "grafica.png", 0},
        {"copyplot", "grafica.png", 0},
    };
    for (const auto& n : names) {
        EXPECT_EQ(session.pngScale(n.command, n.name), n.scale) << n.command << " " << n.name;
        if (n.scale > 0) {
            EXPECT_EQ(session.fileBytes(n.command, n.name), "") << n.name;
        }
    }
    EXPECT_EQ(session.fileBytes("saveplot", "grafica.Png"), form.plotSvg());

    // Erased: nothing to save any more.
    session.click("cmdborrar");
    EXPECT_EQ(session.fileBytes("savedata", "trayectoria.csv"), "");
    EXPECT_EQ(session.fileBytes("saveplot", "grafica.svg"), "");
    EXPECT_EQ(session.pngScale("saveplot", "grafica.png"), 0);
}

TEST(WebSession, AFailedWriteIsToldOnceByTheFormWithItsReason) {
    const struct {
        const char* error;  // the DOMException's name
        const char* reason;
    } errors[] = {
        {"NotFoundError", "la carpeta no existe"},
        {"NotAllowedError", "no hay permiso para escribir en esa carpeta o archivo"},
        {"NoModificationAllowedError", "no hay permiso para escribir en esa carpeta o archivo"},
        {"QuotaExceededError", "el disco está lleno"},
        {"TypeMismatchError", "ese nombre es el de una carpeta"},
        {"InvalidStateError", "el sistema no pudo escribirlo"},
        {"", "el sistema no pudo escribirlo"},
    };
    for (const auto& e : errors) {
        Session session;
        session.click("cmdcalcular");
        session.sync();
        session.saveFailed("grafica.png", e.error);
        const std::string diff = session.sync();
        EXPECT_EQ(diff,
                  "{\"messages\":[{\"title\":\"Error\",\"text\":\"No se pudo guardar el "
                  "archivo «grafica.png».\\u000d\\u000aMotivo: " +
                      std::string(e.reason) + ".\",\"state\":{}}]}")
            << e.error;
        EXPECT_EQ(session.form().messagesShown(), 1) << e.error;
        EXPECT_EQ(session.sync(), "{}");
    }
}

TEST(WebSession, PlotMenuCommandsInTheirOrderWithKeysAndFileTypes) {
    const std::string json = Session::commandsJson();
    std::size_t at = 0;
    for (const char* part :
         {"{\"command\":\"copyplot\",\"caption\":\"Copiar "
          "gráfica\",\"key\":\"C\",\"separator\":false}",
          "{\"command\":\"saveplot\",\"caption\":\"Guardar gráfica…\",\"key\":\"S\","
          "\"separator\":false,\"file\":{\"title\":\"Guardar gráfica\",\"suggestedName\":"
          "\"grafica.png\",\"types\":[{\"description\":\"Imagen PNG (*.png)\",\"mediaType\":"
          "\"image/png\",\"ending\":\".png\"},{\"description\":\"Imagen PNG al doble de tamaño "
          "(*.2x.png)\",\"mediaType\":\"image/png\",\"ending\":\".2x.png\"},{\"description\":"
          "\"Dibujo SVG (*.svg)\",\"mediaType\":\"image/svg+xml\",\"ending\":\".svg\"}]}}",
          "{\"command\":\"savedata\",\"caption\":\"Guardar datos…\",\"key\":\"D\","
          "\"separator\":false,\"file\":{\"title\":\"Guardar datos\",\"suggestedName\":"
          "\"trayectoria.csv\",\"types\":[{\"description\":\"Datos CSV en español, con punto y "
          "coma y coma decimal (*.csv)\",\"mediaType\":\"text/csv\",\"ending\":\".csv\"},{"
          "\"description\":\"Datos CSV internacionales, con coma y punto decimal (*.intl.csv)\","
          "\"mediaType\":\"text/csv\",\"ending\":\".intl.csv\"}]}}",
          "{\"command\":\"copyvalues\",\"caption\":\"Copiar tabla de valores\",\"key\":\"A\","
          "\"separator\":false}",
          "{\"command\":\"copyresults\",\"caption\":\"Copiar resultados\",\"key\":\"R\","
          "\"separator\":true}"}) {
        const std::size_t found = json.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << "\nin " << json;
        if (found != std::string::npos) at = found;
    }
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
    // The ratio changed after the calculation (a pinch zoom): the trace is drawn again
    // at it, as a page at that ratio from the start draws it.
    Session atTwice;
    atTwice.setDeviceRatio(2);
    atTwice.click("cmdcalcular");
    const std::size_t count = static_cast<std::size_t>(atTwice.plotWidth()) *
                              static_cast<std::size_t>(atTwice.plotHeight());
    EXPECT_TRUE(
        std::equal(atTwice.plotPixels(), atTwice.plotPixels() + count, session.plotPixels()));
}

// A picture of the plot at another ratio than the page's drawing has the curve drawn
// again at that ratio, as the drawing of a page at that ratio holds it; at the page's
// own ratio, or with nothing traced, it is the drawing itself.
TEST(WebSession, PictureOfThePlotIsTheDrawingOfAScreenAtItsRatio) {
    Session page, sharp;
    sharp.setDeviceRatio(2);
    for (Session* s : {&page, &sharp}) s->click("cmdcalcular");
    const auto rgba = [](Session& s) {
        const auto* bytes = reinterpret_cast<const std::uint32_t*>(s.plotRgba());
        return std::vector<std::uint32_t>(bytes,
                                          bytes + static_cast<std::size_t>(s.plotWidth()) *
                                                      static_cast<std::size_t>(s.plotHeight()));
    };
    const std::vector<std::uint32_t> shown = rgba(page), twice = rgba(sharp);
    const Session::Picture& at2 = page.plotAtRatio(2);
    EXPECT_EQ(at2.width, sharp.plotWidth());
    EXPECT_EQ(at2.height, sharp.plotHeight());
    EXPECT_EQ(at2.rgba, twice);
    EXPECT_EQ(rgba(page), shown) << "the page's drawing stays as it is";
    EXPECT_EQ(page.plotAtRatio(1).rgba, shown);
    EXPECT_EQ(page.plotAtRatio(0.5).rgba, shown) << "no raster below 1";
    EXPECT_EQ(sharp.plotAtRatio(1).rgba, shown);
    // Erased, nothing is drawn again: the drawing as it is, at its own ratio.
    sharp.click("cmdborrar");
    const Session::Picture& erased = sharp.plotAtRatio(1);
    EXPECT_EQ(erased.width, sharp.plotWidth());
    EXPECT_EQ(erased.rgba, rgba(sharp));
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
    EXPECT_NE(json.find("\"accessibleName\":\"Posición inicial: X\",\"unit\":\"m\""),
              std::string::npos);
    EXPECT_NE(json.find("\"width\":782,\"height\":300"), std::string::npos);
    EXPECT_NE(json.find("\"narrowWidth\":784,\"uprightWidth\":1062,\"maxScale\":3,\"sections\":[{"
                        "\"section\":\"position\",\"figure\":"
                        "false,\"rows\":[[\"Label1\"],[\"Label8\",\"txtrx0\",\"Label9\""),
              std::string::npos);
    EXPECT_NE(json.find("{\"section\":\"plot\",\"figure\":true,\"rows\":[[\"Dibu\","),
              std::string::npos);
}

}  // namespace

// The page names keys as the browser does; the session reads them as the form's chords
// and says what is left to the page.
TEST(WebSession, BrowserKeysAreTheFormsChords) {
    using window::NamedKey;
    const struct {
        const char* key;
        NamedKey named;
        char32_t character;
    } keys[] = {{"a", NamedKey::None, 'a'},         {"é", NamedKey::None, U'é'},
                {"€", NamedKey::None, U'€'},        {"[", NamedKey::None, '['},
                {"Tab", NamedKey::Tab, 0},          {"ArrowLeft", NamedKey::Left, 0},
                {"ContextMenu", NamedKey::Menu, 0}, {"F10", NamedKey::F10, 0},
                {"F5", NamedKey::Function, 0},      {"Shift", NamedKey::Other, 0}};
    for (const auto& k : keys) {
        const window::Chord chord = Session::chordOf(k.key, false, true, false);
        EXPECT_EQ(chord.key, k.named) << k.key;
        EXPECT_EQ(chord.character, k.character) << k.key;
        EXPECT_TRUE(chord.ctrl) << k.key;
        if (k.named != NamedKey::None && k.named != NamedKey::Other &&
            k.named != NamedKey::Function) {
            EXPECT_EQ(Session::keyName(k.named), k.key);
        }
    }
    Session session;
    session.sync();
    // Ctrl+[ is Esc at a filtered box: refused with a beep; F5 is the browser's; the
    // arrows are the box's own; Ctrl+Shift+R is a command the page runs.
    EXPECT_EQ(session.keyDown("[", false, true, false), 0);
    EXPECT_EQ(session.keyDown("F5", false, false, false), 1);
    EXPECT_EQ(session.keyDown("ArrowLeft", false, false, false), 2);
    EXPECT_EQ(session.keyDown("R", true, true, false),
              Session::kCommandBase + static_cast<int>(window::PlotCommand::CopyResults));
    EXPECT_EQ(session.sync(), "{\"beeps\":1}");
}

// Ctrl+V at a box that takes any key is left to the browser's paste, whose text goes in
// as the desktop's paste reads the system's clipboard; at a filtered box the filter
// refuses the key at once, with a beep.
TEST(WebSession, CtrlVAtABoxThatTakesAnyKeyWaitsForTheBrowsersPaste) {
    Session session;
    session.click("cmdcalcular");
    session.click("txtmin");
    session.sync();
    EXPECT_EQ(session.keyDown("v", false, true, false), Session::kPlatformPaste);
    EXPECT_EQ(session.sync(), "{}");
    session.setClipboard("1,5");
    session.edit("txtmin", "selectall");
    session.edit("txtmin", "paste");
    EXPECT_EQ(session.form().c.txtmin.Text, "1,5");
    session.click("txtrx0");
    session.sync();
    EXPECT_EQ(session.keyDown("v", false, true, false), 0);
    EXPECT_EQ(session.form().c.txtrx0.Text, "0");
    EXPECT_NE(session.sync().find("\"beeps\":1"), std::string::npos);
}

// "Copiar resultados" offers the form's HTML table beside its text, until anything
// else goes to the clipboard.
TEST(WebSession, CopiedResultsComeAsHtmlToo) {
    Session session;
    session.click("cmdcalcular");
    session.copyResults();
    EXPECT_NE(session.clipboardHtml().find("<td>Alcance</td><td>87,412541244</td>"),
              std::string::npos)
        << session.clipboardHtml();
    EXPECT_NE(session.clipboard().find('\t'), std::string::npos);
    session.setClipboard("x");
    EXPECT_EQ(session.clipboardHtml(), "");
}
