/*
 * Builds the legend lines and the value and unit texts used by both the window's legend and the
 * printed value panel. legendLines keeps three running tops, one for each group of units, and each
 * captioned item moves only the top of its own group.
 */
#include "graph/graph_legend.h"

#include "graph/graph_layout.h"
#include "graph/graphic.h"
#include "graph/plot_zones.h"
#include "platform/conversions.h"
#include "protocol/shared_helpers.h"

#include <cmath>

std::vector<LegendLine> legendLines(const Graphic& store, GraphTime CursorTime, double F, const QLocale& locale)
{
    const double h = kLegendLabelHeight;
    double upperTop = 50;
    double onOffTop = std::nearbyint(kUpperZoneBottom * F);
    double lowerTop = std::nearbyint(kOnOffBandBottom * F + 50);
    std::vector<LegendLine> lines;
    // Both bounds end the loop: with more than 100 captioned items, those after the hundredth get
    // no line.
    for (int item = 0; item <= Graphic::kItemBound && static_cast<int>(lines.size()) < kLegendLineLimit; ++item) {
        const GraphAttribute& a = store.GraphAttributes[static_cast<size_t>(item)];
        if (!a.ShowCaption) {
            continue;
        }
        const bool upper = a.Unit == kUnitCelsius || a.Unit == kUnitBar;
        const bool onOff = a.Unit == kUnitOnOff;
        // A reference to the chosen group's top, so the rounded step below moves only that group.
        double& top = upper ? upperTop : onOff ? onOffTop : lowerTop;
        lines.push_back({item, top, a.LineColor, a.Alias, a.Description,
            legendValueText(store.GetValueAtCursor(item, CursorTime), locale), unitText(a.Unit)});
        top = std::nearbyint(top + (onOff ? h : 1.2 * h));
    }
    return lines;
}

QString legendValueText(float value, const QLocale& locale)
{
    QString text = shortestSingleText(value);
    // When the text begins with a point, as ".5", a "0" goes before it. "-.5" becomes "-0.5". Only
    // then is the separator made local.
    if (text.startsWith(u'.')) {
        text.prepend(u'0');
    } else if (text.startsWith(QStringLiteral("-."))) {
        text.insert(1, u'0');
    }
    return LocaleNumber(text, locale);
}

QString unitText(int32_t unit)
{
    switch (unit) {
    case kUnitCelsius:
        return QStringLiteral("°C");
    case kUnitRpm:
        return QStringLiteral("rpm");
    case kUnitBar:
        return QStringLiteral("bar");
    case kUnitPercent:
        return QStringLiteral("%");
    default:
        return {};
    }
}
