#pragma once

#include <QTextBrowser>

// Renders an outside server's page as it is: no script runs (the browser has none), and nothing the page
// names is fetched, neither from the network nor from a local file, nor is a link followed.
class OfflinePageBrowser final : public QTextBrowser {
    Q_OBJECT

public:
    explicit OfflinePageBrowser(QWidget* parent = nullptr);

    // Always an empty resource, never a null one, so nothing falls back to the document's own loading.
    QVariant loadResource(int type, const QUrl& name) override;
};
