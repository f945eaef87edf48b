#include "power_waiting_state.h"

using namespace Qt::StringLiterals;

PowerWaitingState::PowerWaitingState(VehicleStatus before, QObject *parent)
    : DialogHandle(parent), m_text(textFor(before))
{}

QString PowerWaitingState::textFor(VehicleStatus before)
{
    // A running (or stopping) vehicle is being switched off, a stopped (or starting) one on.
    switch (before) {
    case VehicleStatus::Startup:
    case VehicleStatus::ShutdownInProgress:
        return u"车辆关机中，请等待"_s;
    case VehicleStatus::Shutdown:
    case VehicleStatus::StartupInProgress:
        return u"车辆开机中，请等待"_s;
    }
    return {};
}
