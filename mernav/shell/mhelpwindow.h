#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QTextBrowser;

// The manual's pages in a small window of our own: back, forward, home, and the
// page's title as the window's.
class MHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MHelpWindow(QWidget *parent = nullptr);

    // Shows the file; a missing one is named on the page instead. The first page shown
    // is the one Home returns to.
    void showPage(const QString &path);
    QString page() const { return _page; }
    bool pageMissing() const { return _missing; }
    QTextBrowser *browser() const { return _browser; }

private:
    void updateTitle();

    QTextBrowser *_browser = nullptr;
    QAction *_back = nullptr;
    QAction *_forward = nullptr;
    QAction *_home = nullptr;
    QString _page;
    QString _homePage;
    bool _missing = false;
};

// Where the program asks for its manual. It keeps what an external viewer would be
// started with (its folder and argument list), but shows the pages in our own window.
class MHelpViewer : public QObject
{
    Q_OBJECT

public:
    MHelpViewer(const QString &viewerDir, QObject *parent, const QString &name);
    ~MHelpViewer() override;

    QString viewerDir() const { return _viewerDir; }
    void setArguments(const QStringList &arguments) { _arguments = arguments; }
    QStringList arguments() const { return _arguments; }

    // Opens the window (made on first use, over `owner`'s window) on the page.
    void showPage(const QString &path, QWidget *owner = nullptr);
    // Null until a page was shown.
    MHelpWindow *window() const { return _window; }

private:
    QString _viewerDir;
    QStringList _arguments;
    QPointer<MHelpWindow> _window;
};
