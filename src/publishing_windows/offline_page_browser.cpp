/*
 * Refuses to open links and answers every resource request with an empty byte array.
 */
#include "publishing_windows/offline_page_browser.h"

#include <QByteArray>

OfflinePageBrowser::OfflinePageBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant OfflinePageBrowser::loadResource(int, const QUrl&) {
    return QVariant(QByteArray());
}
