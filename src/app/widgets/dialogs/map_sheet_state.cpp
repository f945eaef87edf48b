/*
 * Reports a valid map pick to onPick while the sheet is open, without closing it, so every later
 * pick reports too.
 */
#include "map_sheet_state.h"

MapSheetState::MapSheetState(std::function<void(MapType)> onPick, QObject *parent)
    : DialogHandle(parent), m_onPick(std::move(onPick))
{}

void MapSheetState::choose(int type)
{
    if (type != int(MapType::Amap) && type != int(MapType::Baidu))
        return;
    if (isOpen() && m_onPick)
        m_onPick(MapType(type));
}
