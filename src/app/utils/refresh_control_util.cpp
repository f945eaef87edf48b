/*
 * Builds the pull-to-refresh indicator settings: a header for pulling down to refresh and a footer
 * for pulling up to load more. Each has its text per stage and the theme's primary colour for its
 * message.
 */
#include "refresh_control_util.h"

using namespace Qt::StringLiterals;

RefreshIndicatorConfig RefreshControlUtil::buildCustomHeader()
{
    RefreshIndicatorConfig header;
    header.dragText = u"下拉刷新"_s;
    header.armedText = u"松开后开始刷新"_s;
    header.processingText = u"正在刷新..."_s;
    header.processedText = u"刷新完成"_s;
    header.messageText = u"最后刷新时间 %T"_s;
    header.showMessage = true;
    header.messageColor = QColor(defaultThemePrimary);
    return header;
}

RefreshIndicatorConfig RefreshControlUtil::buildCustomFooter()
{
    RefreshIndicatorConfig footer;
    footer.dragText = u"上拉加载更多"_s;
    footer.armedText = u"松开后开始加载"_s;
    footer.processingText = u"正在加载..."_s;
    footer.processedText = u"加载完成"_s;
    footer.noMoreText = u"没有更多内容了"_s;
    footer.messageText = u"加载时间 %T"_s;
    // The footer keeps its message hidden; only the header shows one.
    footer.showMessage = false;
    footer.messageColor = QColor(defaultThemePrimary);
    return footer;
}
