/*
 * Opens dialogs and sheets through the current app context's navigator: each show method builds a
 * state object for its view and hands it to open(), which passes it as the "handle" property and
 * attaches it to the navigator and the returned id. The two date pickers differ only in their
 * config: a range without bounds, or one day between a look-back and a look-ahead from now.
 * squareSelect opens nothing; it returns a view name and its model for embedding.
 */
#include "dialog_util.h"

#include "app/app_context.h"
#include "app/data/models/task_model.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/map_sheet_state.h"
#include "app/widgets/dialogs/power_waiting_state.h"
#include "app/widgets/reassign_reason_pick.h"
#include "app/widgets/square_select_item.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDialog, "station.dialog")

int DialogUtil::open(Navigator::Kind kind, const QString &view, DialogHandle *handle)
{
    AppContext *context = AppContext::current();
    Navigator *navigator = context ? context->navigator() : nullptr;
    // Without a navigator the handle is deleted here and 0 is returned as the id, so nothing else
    // holds the state.
    if (!navigator) {
        qCWarning(lcDialog) << "no navigator to open" << view;
        delete handle;
        return 0;
    }
    const int id = navigator->open(kind, view, {{u"handle"_s, QVariant::fromValue<QObject *>(handle)}});
    // Attached only after open(), since the id exists only once the navigator has opened the view.
    handle->attach(navigator, id);
    return id;
}

int DialogUtil::showDialog(const QString &title, Options options)
{
    return open(Navigator::Kind::Dialog, u"ConfirmDialog"_s, new ConfirmDialogState(title, std::move(options)));
}

int DialogUtil::showCommonSheet(const QStringList &texts, std::function<void(int)> onTap)
{
    return open(Navigator::Kind::Sheet, u"CommonSheet"_s, new CommonSheetState(texts, std::move(onTap)));
}

int DialogUtil::showMapSheetWith(std::function<void(MapType)> onPick)
{
    return open(Navigator::Kind::Sheet, u"MapSheet"_s, new MapSheetState(std::move(onPick)));
}

int DialogUtil::showPowerWaiting(VehicleStatus before)
{
    return open(Navigator::Kind::Sheet, u"PowerWaitingSheet"_s, new PowerWaitingState(before));
}

int DialogUtil::showDateSelect(DatePickerState::RangeCallback onRangeConfirm, std::optional<QDateTime> start,
                               std::optional<QDateTime> end)
{
    DatePickerState::Config config;
    config.isRange = true;
    config.startDay = std::move(start);
    config.endDay = std::move(end);
    config.onRangeConfirm = std::move(onRangeConfirm);
    // The current time is passed as the picker's reference instant; the range picker sets no
    // minimum or maximum day.
    return open(Navigator::Kind::Sheet, u"DatePickerView"_s,
                new DatePickerState(std::move(config), QDateTime::currentDateTime()));
}

int DialogUtil::showDateSelectOne(std::optional<QDateTime> day, DatePickerState::DayCallback onDayConfirm)
{
    const QDateTime now = QDateTime::currentDateTime();
    DatePickerState::Config config;
    config.isRange = false;
    // Both bounds are counted from the same `now` the picker receives, so the allowed window and
    // its reference instant agree.
    config.minDay = now.addSecs(-DatePickerState::lookBackSeconds);
    config.maxDay = now.addSecs(DatePickerState::lookAheadSeconds);
    config.startDay = std::move(day);
    config.onDayConfirm = std::move(onDayConfirm);
    return open(Navigator::Kind::Sheet, u"DatePickerView"_s, new DatePickerState(std::move(config), now));
}

int DialogUtil::showReassign(std::function<void(const AbnormalType &, const QString &)> onReasonConfirm,
                             const TaskModel &task, const QString &targetName)
{
    // A task without a title passes an empty string as its title.
    return open(Navigator::Kind::Sheet, u"ReassignReasonPick"_s,
                new ReassignReasonPickState(std::move(onReasonConfirm), task.title.value_or(QString()),
                                            targetName));
}

int DialogUtil::showSelectPeople(SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                 SelectPeoplePopupViewState::CandidateSource candidates,
                                 const QList<qint64> &selectedIds)
{
    return open(Navigator::Kind::Sheet, u"SelectPeoplePopupView"_s,
                new SelectPeoplePopupViewState(std::move(onPeopleConfirm), std::move(candidates), selectedIds));
}

int DialogUtil::showSelectPeople(SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                 const QList<Butlers> &candidates, const QList<qint64> &selectedIds)
{
    // The fixed list is captured by value in a source that returns it on each call.
    return showSelectPeople(std::move(onPeopleConfirm), [candidates] { return candidates; }, selectedIds);
}

DialogUtil::ContentWidget DialogUtil::squareSelect(const QString &labelText, std::function<void(bool)> onToggle)
{
    // The state gets no parent here; it travels only as the "model" property of the returned view
    // name.
    auto *state = new SquareSelectWidgetState;
    state->setLabelText(labelText);
    state->setOnToggle(std::move(onToggle));
    return {u"SquareSelectWidget"_s, {{u"model"_s, QVariant::fromValue<QObject *>(state)}}};
}
