#pragma once

#include "dialog_handle.h"

#include "app/utils/map_type.h"

#include <functional>

// The map-app sheet: a pick reports the app and leaves the sheet open under
// whatever follows (the map app, or the "未安装该地图" dialog).
class MapSheetState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")

public:
    explicit MapSheetState(std::function<void(MapType)> onPick, QObject *parent = nullptr);

    // `type` is a MapType value (QML passes MapType.Baidu or MapType.Amap).
    Q_INVOKABLE void choose(int type);

private:
    std::function<void(MapType)> m_onPick;
};
