// The plot's cursor: every value the pointer can show is reachable from the keyboard.
// Over launches of very different flights, the step is the round time the rule gives,
// the cursor visits its multiples and then the flight time, its values at Home, End and
// A are those of the result boxes, and a refused key beeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "form/cursor.h"
#include "formscript/model_driver.h"
#include "numtext/numtext.h"
#include "support/script.h"

namespace {

using testsupport::run;
using window::CursorMove;

struct Launch {
    const char* name;
    const char* script;          // fills the boxes; Calcular and the focus on the plot follow
    std::optional<double> step;  // the cursor's step, s; none: no cursor
    std::size_t visits;          // the places from the launch to the impact, both included
    bool apexInFlight;           // the greatest height lies within the flight
};

void PrintTo(const Launch& l, std::ostream* os) {
    *os << l.name;
}

class CursorLaunch : public testing::TestWithParam<Launch> {
  protected:
    void SetUp() override {
        // The plot takes the focus from the keyboard: a click on it would move the cursor.
        run(driver, std::string(GetParam().script) + "\nclick cmdcalcular\nclick txtms\ntab\ntab");
    }
    // One key on the plot; whether it beeped.
    bool refused(CursorMove move) {
        const int before = driver.beeps();
        driver.form().moveCursor(move);
        return driver.beeps() != before;
    }
    const window::PlotCursor& cursor() { return driver.form().cursor(); }
    std::string box(const window::TextBox& b) { return b.Text; }

    formscript::ModelDriver driver;
};

TEST_P(CursorLaunch, StepsAlongTheFlight) {
    const Launch& launch = GetParam();
    window::Controls& c = driver.form().c;
    if (!launch.step) {
        EXPECT_FALSE(cursor().active());
        EXPECT_EQ(cursor().sentence(), "");
        for (const CursorMove move :
             {CursorMove::Next, CursorMove::Launch, CursorMove::Impact, CursorMove::Apex})
            EXPECT_TRUE(refused(move));
        return;
    }
    ASSERT_TRUE(cursor().active());
    EXPECT_EQ(cursor().step().times(1), *launch.step);
    const double flight = numtext::read(box(c.txtvuelo)).value;
    // The largest round step: the next one up is more than a twentieth of the flight.
    EXPECT_LE(*launch.step, flight / 20);

    // At the launch, Left and PageUp are refused; Right visits every multiple of the
    // step below the flight time, then the flight time; Right there is refused.
    EXPECT_TRUE(cursor().atLaunch());
    EXPECT_EQ(cursor().point().t, 0);
    EXPECT_TRUE(refused(CursorMove::Previous));
    EXPECT_TRUE(refused(CursorMove::PreviousTen));
    std::vector<double> visited{cursor().point().t};
    while (!refused(CursorMove::Next)) visited.push_back(cursor().point().t);
    ASSERT_EQ(visited.size(), launch.visits);
    for (std::size_t i = 0; i + 1 < visited.size(); ++i)
        EXPECT_EQ(visited[i], cursor().step().times(i)) << "place " << i;
    EXPECT_TRUE(cursor().atImpact());
    EXPECT_TRUE(refused(CursorMove::NextTen));

    // At the impact the values are the result boxes'.
    const window::TextBox* expected[] = {&c.txtvuelo, &c.txtalcance, &c.txtvimpactox,
                                         &c.txtvimpactoy, &c.txtmodulo};
    const calc::MotionPoint& at = cursor().point();
    const double values[] = {at.t, at.x, at.vx, at.vy, at.speed};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(numtext::write(values[i]), expected[i]->Text) << expected[i]->name;

    // PageUp ten steps back, Home to the launch (again without a beep), End to the impact.
    EXPECT_FALSE(refused(CursorMove::PreviousTen));
    EXPECT_EQ(cursor().point().t, visited[visited.size() - 11]);
    EXPECT_FALSE(refused(CursorMove::Launch));
    EXPECT_FALSE(refused(CursorMove::Launch));
    EXPECT_EQ(cursor().point().y, numtext::read(box(c.txtry0)).value);
    EXPECT_FALSE(refused(CursorMove::NextTen));
    EXPECT_EQ(cursor().point().t, visited[10]);
    EXPECT_FALSE(refused(CursorMove::Impact));
    EXPECT_TRUE(cursor().atImpact());

    // A: the greatest height as txtaltura shows it, where the flight reaches it; from
    // there the steps go on to the round times on either side.
    if (!launch.apexInFlight) {
        EXPECT_TRUE(refused(CursorMove::Apex));
        EXPECT_TRUE(cursor().atImpact());
        return;
    }
    EXPECT_FALSE(refused(CursorMove::Apex));
    EXPECT_EQ(numtext::write(cursor().point().y), box(c.txtaltura));
    const double apex = cursor().point().t;
    if (!refused(CursorMove::Next)) {
        EXPECT_GT(cursor().point().t, apex);
    }
    EXPECT_FALSE(refused(CursorMove::Apex));
    if (!refused(CursorMove::Previous)) {
        EXPECT_LT(cursor().point().t, apex);
    }
}

// "Copiar tabla de valores": the places the keys visit, in time order with the greatest
// height among them, each with its event and its values as the cursor says them; at the
// impact and the greatest height those of the result boxes.
TEST_P(CursorLaunch, TableOfValuesHoldsEveryPlace) {
    const Launch& launch = GetParam();
    window::Form1& form = driver.form();
    window::Controls& c = form.c;
    EXPECT_EQ(form.offers(window::PlotCommand::CopyValues), launch.step.has_value());
    form.copyValues();
    // Copying moves nothing: the cursor stays at the launch, the readout empty.
    EXPECT_EQ(c.lblmouse.Caption, "x, y");
    EXPECT_TRUE(!launch.step || cursor().atLaunch());
    if (!launch.step) {
        EXPECT_EQ(driver.clipboard(), "");
        return;
    }
    std::vector<std::vector<std::string>> rows;
    const std::string text = driver.clipboard();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        std::vector<std::string> cells{""};
        for (std::size_t i = at; i < end; ++i) {
            if (text[i] == '\t')
                cells.emplace_back();
            else
                cells.back().push_back(text[i]);
        }
        rows.push_back(cells);
        at = end + 2;
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Suceso", "t (s)", "x (m)", "y (m)", "vx (m/s)",
                                                 "vy (m/s)", "Módulo (m/s)"}));
    rows.erase(rows.begin());

    // The times the keys visit, and the greatest height's where the flight reaches it.
    std::vector<std::string> times, apex;
    do times.push_back(numtext::write(cursor().point().t));
    while (!refused(CursorMove::Next));
    if (launch.apexInFlight) {
        EXPECT_FALSE(refused(CursorMove::Apex));
        const calc::MotionPoint& at = cursor().point();
        apex = {"Altura máxima",         numtext::write(at.t),  numtext::write(at.x),
                box(c.txtaltura),        numtext::write(at.vx), numtext::write(at.vy),
                numtext::write(at.speed)};
    }
    // The greatest height has a row of its own, unless a visited place falls on it: then
    // that place's row names it too.
    const bool ownRow =
        launch.apexInFlight && std::find(times.begin(), times.end(), apex[1]) == times.end();
    std::vector<std::string> listed;
    bool apexFound = false;
    for (const std::vector<std::string>& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        const bool atApex = launch.apexInFlight &&
                            std::equal(row.begin() + 1, row.end(), apex.begin() + 1, apex.end());
        if (atApex) {
            apexFound = true;
            EXPECT_NE(row[0].find("ltura máxima"), std::string::npos) << row[0];
        }
        if (!(atApex && ownRow)) listed.push_back(row[1]);
    }
    EXPECT_EQ(listed, times);
    EXPECT_EQ(apexFound, launch.apexInFlight);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(numtext::read(rows[i - 1][1]).value, numtext::read(rows[i][1]).value) << i;
    EXPECT_EQ(rows.front()[0].substr(0, 11), "Lanzamiento");
    EXPECT_EQ(numtext::read(rows.front()[3]).value, numtext::read(box(c.txtry0)).value);
    std::vector<std::string> impact = rows.back();
    impact.erase(impact.begin() + 3);  // y: the ground line, as near as the flight time reaches
    EXPECT_EQ(impact, (std::vector<std::string>{"Impacto", box(c.txtvuelo), box(c.txtalcance),
                                                box(c.txtvimpactox), box(c.txtvimpactoy),
                                                box(c.txtmodulo)}));
}

// A tap (or a click) on the plot: the readout shows the point pressed, as the pointer's,
// and the cursor goes to the place whose point lies nearest on the screen, said as a
// key's step is; without a cursor a tap only reads.
TEST_P(CursorLaunch, TapTakesTheNearestPlace) {
    window::Form1& form = driver.form();
    const double height = form.dibu.ScaleHeight();
    struct Place {
        float x, y;
        std::string sentence;
    };
    std::vector<Place> places;
    if (cursor().active()) {
        do
            places.push_back({static_cast<float>(cursor().userX()),
                              static_cast<float>(cursor().userY(height)), cursor().sentence()});
        while (!refused(CursorMove::Next));
    }
    // Half a pixel off each place, from the impact back to the launch.
    const float off = static_cast<float>(0.5 / form.dibu.columnsPerUnit());
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        driver.tap(form.c.Dibu, place->x + off, place->y);
        const std::string readout = form.c.lblmouse.Caption;
        form.mouseMove(form.c.Dibu, place->x + off, place->y);
        EXPECT_EQ(form.c.lblmouse.Caption, readout);
        EXPECT_EQ(cursor().sentence(), place->sentence);
        EXPECT_EQ(form.announcement(), place->sentence);
        EXPECT_TRUE(form.cursorShown());
    }
    const int beeps = driver.beeps();
    driver.tap(form.c.Dibu, 1, 1);
    EXPECT_EQ(form.focus(), &form.c.Dibu);
    EXPECT_EQ(driver.beeps(), beeps);
    EXPECT_EQ(cursor().active(), GetParam().step.has_value());
    EXPECT_NE(form.c.lblmouse.Caption, "x, y");
}

INSTANTIATE_TEST_SUITE_P(
    Launches, CursorLaunch,
    testing::Values(
        // 5.83 s: a twentieth is 0.29 s, so 0.2 s; 0 to 5.8 s, then 5.83 s.
        Launch{"Default", "", 0.2, 31, true},
        // 0.42 s from 10 m below the ground line, still rising when it lands.
        Launch{"NegativeLaunchHeight", "fill txtry0 -10", 0.02, 22, false},
        // A negative flight time draws nothing: there is nothing to step along.
        Launch{"UpwardAcceleration", "fill txtaccelinicial(1) 9,8", std::nullopt, 0, false},
        // Dropped from 19,6 µm: a hair under 2 ms, so 50 µs steps.
        Launch{"TwoMilliseconds", "fill txtry0 0,0000196\nfill txtangulo 0\nfill txtvinicial 1",
               0.00005, 41, true},
        // Straight up at 2450 m/s under 0,049 m/s²: 10^5 s, drawn as a long trace's subset.
        Launch{"HundredThousandSeconds",
               "fill txtry0 0\nfill txtangulo 90\nfill txtvinicial 2450\nfill txtaccelinicial(1) "
               "-0,049",
               5000.0, 21, true}));

// The cursor's life: each calculation puts it at the launch, Borrar, a failure and a
// calculation without a plot take it away; the keys on the focused plot move it and
// the readout shows where it is, as the pointer's does.
struct Story {
    const char* name;
    const char* script;
    std::vector<const char*> expected;
};

void PrintTo(const Story& s, std::ostream* os) {
    *os << s.name;
}

class CursorStory : public testing::TestWithParam<Story> {};

TEST_P(CursorStory, EndsAsExpected) {
    std::string expected;
    for (const char* line : GetParam().expected) expected += std::string(line) + "\n";
    EXPECT_EQ(run(GetParam().script), expected);
}

constexpr const char* kLaunch =
    "cursor=Lanzamiento. t = 0 s. Posición: x = 0 m, y = 15 m. Velocidad: vx = 15 m/s, "
    "vy = 25,9807621135331 m/s, módulo 30 m/s.";

INSTANTIATE_TEST_SUITE_P(
    Life, CursorStory,
    testing::Values(
        Story{"NoneBeforeACalculation",
              "click Dibu\npress right\npress a\ndump cursor beeps",
              {"cursor=", "beeps=2"}},
        Story{"AtTheLaunchAfterCalcular",
              "click cmdcalcular\ndump cursor lblmouse",
              {kLaunch, "lblmouse.Caption=x, y"}},
        Story{"KeysMoveItAndTheReadoutFollows",
              "click cmdcalcular\nclick txtms\ntab\ntab\npress right\ndump cursor lblmouse beeps",
              {"cursor=t = 0,2 s. Posición: x = 3,00000000000001 m, y = 20,0001524227066 m. "
               "Velocidad: "
               "vx = 15 m/s, vy = 24,0207621135331 m/s, módulo 28,3195517710812 m/s.",
               "lblmouse.Caption=Posición: 003,00  ,  020,0002", "beeps=0"}},
        Story{
            "EndAndA",
            "click cmdcalcular\nclick txtms\ntab\ntab\npress end\ndump cursor\nkeys A\ndump cursor",
            {"cursor=Impacto. t = 5,82750274959999 s. Posición: x = 87,412541244 m, y = "
             "0 m. Velocidad: vx = 15 m/s, vy = -31,1287648325468 m/s, módulo "
             "34,554305086342 m/s.",
             "cursor=Altura máxima. t = 2,65109817485032 s. Posición: x = "
             "39,7664726227549 m, y = 49,438775510204 m. Velocidad: vx = 15 m/s, vy = "
             "3,5527136788005E-15 m/s, módulo 15 m/s."}},
        Story{"KeysElsewhereLeaveIt",
              "click cmdcalcular\nclick txtry0\npress end\ndump cursor",
              {kLaunch}},
        Story{"EachCalculationStartsAtTheLaunch",
              "click cmdcalcular\nclick txtms\ntab\ntab\npress pagedown\nclick cmdcalcular\ndump "
              "cursor",
              {kLaunch}},
        Story{"BorrarTakesItAway",
              "click cmdcalcular\nclick cmdborrar\nclick Dibu\npress "
              "right\ndump cursor beeps",
              {"cursor=", "beeps=1"}},
        Story{"AFailureTakesItAway",
              "click cmdcalcular\nfill txtaccelinicial(1) 0\nclick cmdcalcular\ndump cursor",
              {"cursor="}},
        Story{"NoPlotNoCursor",
              "click cmdcalcular\nclick Check1\nclick cmdcalcular\ndump cursor",
              {"cursor="}},
        Story{"ThePointerStillReadsAndTheCursorStays",
              "click cmdcalcular\nclick txtms\ntab\ntab\npress right\nmove Dibu 10.5 5\ndump "
              "lblmouse cursor",
              {"lblmouse.Caption=Posición: 010,50  ,  049,9332",
               "cursor=t = 0,2 s. Posición: x = 3,00000000000001 m, y = 20,0001524227066 m. "
               "Velocidad: "
               "vx = 15 m/s, vy = 24,0207621135331 m/s, módulo 28,3195517710812 m/s."}}));

TEST(CursorStep, IsTheLargestRoundTimeWithinATwentiethOfTheFlight) {
    struct Case {
        double flight, step;
    };
    for (const Case& c : {Case{3.06, 0.1}, Case{2, 0.1}, Case{1.99, 0.05}, Case{100000, 5000},
                          Case{0.002, 0.0001}, Case{45, 2}, Case{1e-20, 5e-22}})
        EXPECT_EQ(window::cursorStep(c.flight)->times(1), c.step) << c.flight;
    for (const double flight : {0.0, -4.6, 5e-324, 1e-300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(window::cursorStep(flight)) << flight;
    // Its multiples are the decimal times, not sums of a rounded step.
    EXPECT_EQ(window::TimeStep({1, -1}).times(3), 0.3);
}

}  // namespace
