// The bar chart's scale: bars proportional to the top, clamped inside the plot, a sliver for
// nothing, and values that are not numbers (or a top that is not one) kept from the drawing.
#include "runtime/Node.h"
#include "runtime/RectTransform.h"
#include "support/TestSupport.h"
#include "ui/screens/BarChart.h"
#include "ui/theme/UITheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
class BarChartTest : public RuntimeTest {};

float Height(Node* node) { return node->GetComponent<RectTransform>()->LocalRect().height; }
}  // namespace

TEST_F(BarChartTest, BarHeightsStayInsideThePlotForOddValues) {
  Node* layer = UITheme::CreatePopupLayer(&Root());
  BarChart* chart = BarChart::Create(layer, "Chart", {0.5f, 0.5f}, {600, 200}, {0, 0});
  chart->SetBars({{100, Color::White(), "", ""}, {50, Color::White(), "", ""}, {0, Color::White(), "", ""}});
  const float full = chart->BarHeight(100);
  EXPECT_GT(full, 150);
  EXPECT_LE(full, 200);
  EXPECT_FLOAT_EQ(Height(chart->Bars()[0]), full);
  EXPECT_FLOAT_EQ(Height(chart->Bars()[1]), full / 2);
  EXPECT_FLOAT_EQ(Height(chart->Bars()[2]), BarChart::SliverHeight);
  EXPECT_FLOAT_EQ(chart->BarHeight(1e9f), full);
  EXPECT_FLOAT_EQ(chart->BarHeight(-5), BarChart::SliverHeight);
  EXPECT_FLOAT_EQ(chart->BarHeight(std::numeric_limits<float>::quiet_NaN()), BarChart::SliverHeight);
  // Captions and value labels take their rows from the plot.
  chart->SetBars({{100, Color::White(), "1", "9/9"}});
  EXPECT_LT(chart->BarHeight(100), full - BarChart::CaptionHeight);
  // A top that is not a number falls back to the largest value; a bar that is not one shows as 0.
  chart->SetBars({{40, Color::White(), "", ""}, {std::nanf(""), Color::White(), "", ""}},
                 std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(chart->Top(), 40);
  EXPECT_FLOAT_EQ(Height(chart->Bars()[1]), BarChart::SliverHeight);
  // Nothing at all: no bars, a scale of 1.
  chart->SetBars({});
  EXPECT_TRUE(chart->Bars().empty());
  EXPECT_FLOAT_EQ(chart->Top(), 1);
}
