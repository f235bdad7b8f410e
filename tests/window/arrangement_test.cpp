// The narrow screen's arrangement: every row of the layout table placed once (the
// lines that part the window's sections apart), rows that a screen can set side by
// side, frames whose rows stay together, and a figure that is the plot with all
// that lies around it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "controls/arrangement.h"
#include "controls/layout.h"
#include "plot/export.h"

namespace {

namespace arrangement = window::arrangement;
namespace layout = window::layout;

TEST(Arrangement, PlacesEveryRowOnceAndOnlyTheSeparatingLinesAreLeftOut) {
    // A frame stands where its rows are.
    std::map<std::string, int> placed;
    std::set<std::string> frames;
    for (const arrangement::Section& section : arrangement::sections())
        for (const auto& row : section.rows)
            for (const std::string& name : row) {
                const layout::Item* item = layout::find(name);
                ASSERT_NE(item, nullptr) << name << " is no row of the layout";
                ++placed[name];
                if (!item->container.empty()) frames.emplace(item->container);
            }
    for (const std::string& frame : frames) ++placed[frame];
    std::set<std::string> leftOut;
    for (const layout::Item& item : layout::items()) {
        const int times = placed.count(item.fullName()) ? placed[item.fullName()] : 0;
        EXPECT_LE(times, 1) << item.fullName();
        if (times == 0) leftOut.insert(item.fullName());
    }
    EXPECT_EQ(leftOut, (std::set<std::string>{"Line1", "Line3"}));
}

TEST(Arrangement, RowsHoldOneContainerAndAFramesRowsFollowOneAnother) {
    std::map<std::string, std::string> frameSection;  // frame -> its section
    for (const arrangement::Section& section : arrangement::sections()) {
        EXPECT_FALSE(section.rows.empty()) << section.name;
        std::string_view previous;
        std::set<std::string_view> closed;
        for (const auto& row : section.rows) {
            ASSERT_FALSE(row.empty()) << section.name;
            const std::string_view container = layout::find(row.front())->container;
            for (const std::string& name : row)
                EXPECT_EQ(layout::find(name)->container, container) << name;
            if (container != previous) {
                EXPECT_FALSE(closed.count(container)) << container << " split in " << section.name;
                closed.insert(previous);
                previous = container;
            }
            if (!container.empty()) {
                auto [at, added] = frameSection.emplace(container, section.name);
                EXPECT_EQ(at->second, section.name) << container << " in two sections";
            }
        }
    }
    EXPECT_EQ(frameSection.size(), 2u);
}

TEST(Arrangement, TheFigureIsThePlotWithItsAxesAndReadout) {
    std::set<std::string> figure, plot{"lblmouse"};
    int figures = 0;
    for (const arrangement::Section& section : arrangement::sections()) {
        if (section.flow != arrangement::Flow::Figure) continue;
        ++figures;
        ASSERT_EQ(section.rows.size(), 1u);
        figure.insert(section.rows[0].begin(), section.rows[0].end());
    }
    for (const layout::Item& item : layout::items())
        if (plot::partOfPlot(item)) plot.insert(item.fullName());
    EXPECT_EQ(figures, 1);
    EXPECT_EQ(figure, plot);
}

// Calcular, pressed by a pointer, shows the results; no other command moves the page,
// and a section is shown only by a button of the window.
TEST(Arrangement, CalcularBringsTheResultsIntoView) {
    EXPECT_EQ(arrangement::revealedBy("cmdcalcular"), "results");
    for (const char* other : {"cmdborrar", "cmdigual", "txtrx0", ""})
        EXPECT_EQ(arrangement::revealedBy(other), "") << other;
    for (const arrangement::Section& section : arrangement::sections()) {
        if (section.revealedBy.empty()) continue;
        const layout::Item* item = layout::find(section.revealedBy);
        ASSERT_NE(item, nullptr) << section.revealedBy;
        EXPECT_EQ(item->kind, window::Kind::CommandButton) << section.revealedBy;
    }
}

}  // namespace
