#include "app_context.h"

namespace {
AppContext *s_current = nullptr;
}

AppContext::AppContext(QObject *parent) : QObject(parent) {}

AppContext::~AppContext()
{
    if (s_current == this)
        s_current = nullptr;
}

AppContext *AppContext::create(QQmlEngine *, QJSEngine *)
{
    if (s_current)
        QJSEngine::setObjectOwnership(s_current, QJSEngine::CppOwnership);
    return s_current;
}

AppContext *AppContext::current()
{
    return s_current;
}

void AppContext::setCurrent(AppContext *context)
{
    s_current = context;
}
