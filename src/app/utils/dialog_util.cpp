#include "dialog_util.h"

#include "app/app_context.h"
#include "app/routes/navigator.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/square_select_item.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDialog, "station.dialog")

int DialogUtil::open(bool sheet, const QString &view, DialogHandle *handle)
{
    AppContext *context = AppContext::current();
    Navigator *navigator = context ? context->navigator() : nullptr;
    if (!navigator) {
        qCWarning(lcDialog) << "no navigator to open" << view;
        delete handle;
        return 0;
    }
    const int id = navigator->open(sheet ? Navigator::Kind::Sheet : Navigator::Kind::Dialog, view,
                                   {{u"handle"_s, QVariant::fromValue<QObject *>(handle)}});
    handle->attach(navigator, id);
    return id;
}

int DialogUtil::showDialog(const QString &title, Options options)
{
    return open(false, u"ConfirmDialog"_s, new ConfirmDialogState(title, std::move(options)));
}

int DialogUtil::showCommonSheet(const QStringList &texts, std::function<void(int)> onTap)
{
    return open(true, u"CommonSheet"_s, new CommonSheetState(texts, std::move(onTap)));
}

DialogUtil::ContentWidget DialogUtil::squareSelect(const QString &labelText, std::function<void(bool)> onToggle)
{
    auto *state = new SquareSelectWidgetState;
    state->setLabelText(labelText);
    state->setOnToggle(std::move(onToggle));
    return {u"SquareSelectWidget"_s, {{u"model"_s, QVariant::fromValue<QObject *>(state)}}};
}
