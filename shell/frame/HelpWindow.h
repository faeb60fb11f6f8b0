#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace kolven {

// The program's help: the HTML pages of one folder in a window of their own, not
// modal, with Contents (the folder's index.html), Back, Forward and the pages' links.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // Shows `page` of the folder ("comm-port.html", "status-bar.html#alarms").
    void showPage(const QString& page);
    // The page shown, with its anchor when it has one ("comm-port.html#speed").
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

public slots:
    void showContents();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateTitle();
    void followLink(const QUrl& url);

    QString m_folder;
    QTextBrowser* m_browser;
    QToolButton* m_contents;
    QToolButton* m_back;
    QToolButton* m_forward;
    bool m_placed = false;
};

} // namespace kolven
