/*
 * Maps a work-state value to the chip's text and background colours. A value that UIUtil reads as
 * an integer from 0 to 6 picks its row of the table. Anything else gets the fallback pair.
 */
#include "app/widgets/status_tag.h"

#include "app/utils/ui_util.h"

#include <array>

namespace {

struct Colors
{
    QRgb text;
    QRgb background;
};

// Indexed by work-state code 0..6.
constexpr std::array<Colors, 7> table{{
    {0xFF767777, 0xFFEDEFF3},
    {0xFF00B260, 0xFFE9F9E7},
    {0xFFFF2400, 0xFFFFEDE7},
    {0xFF00A2FF, 0xFFE9F9E7},
    {0xFF0855F2, 0xFFE4F2FA},
    {0xFFFB7600, 0xFFFBF0E7},
    {0xFF00A2FF, 0xFFE9F9E7},
}};
constexpr Colors unknown{0xFF767777, 0xFFE9F9E7};

Colors colorsOf(const QVariant &state)
{
    const std::optional<qint64> code = UIUtil::integerOf(state);
    // Non-numeric, negative and too-large codes all share the fallback, so the index is never out
    // of range.
    if (!code || *code < 0 || *code >= qint64(table.size()))
        return unknown;
    return table[size_t(*code)];
}

} // namespace

StatusTagStyle::StatusTagStyle(QObject *parent) : QObject(parent) {}

QColor StatusTagStyle::textColor(const QVariant &workingState)
{
    return QColor::fromRgba(colorsOf(workingState).text);
}

QColor StatusTagStyle::bgColor(const QVariant &workingState)
{
    return QColor::fromRgba(colorsOf(workingState).background);
}
