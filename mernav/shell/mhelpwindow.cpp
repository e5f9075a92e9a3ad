/*
 * Shows the manual in a browser window with Back, Forward and Home. MHelpViewer creates the window
 * on first use and passes each request to MHelpWindow::showPage, which loads the file or puts up a
 * notice that it is missing. Links followed inside the browser bypass showPage, so the
 * sourceChanged handler keeps the current page, the missing flag and the title in step.
 */
#include "mernav/shell/mhelpwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

MHelpWindow::MHelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpwindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("helptoolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _browser = new QTextBrowser(this);
    _browser->setObjectName(QStringLiteral("helpbrowser"));
    // Links out of the manual go to the desktop's browser.
    _browser->setOpenExternalLinks(true);

    _back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), _browser,
                           &QTextBrowser::backward);
    _back->setObjectName(QStringLiteral("helpBackAction"));
    _back->setShortcut(QKeySequence::Back);
    _forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"),
                              _browser, &QTextBrowser::forward);
    _forward->setObjectName(QStringLiteral("helpForwardAction"));
    _forward->setShortcut(QKeySequence::Forward);
    // The home page is read when the action is triggered, as none is known yet during
    // construction.
    _home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"), this,
                           [this] { showPage(_homePage); });
    _home->setObjectName(QStringLiteral("helpHomeAction"));
    // Both start disabled because the history is empty; the browser's signals switch them from
    // then on.
    _back->setEnabled(false);
    _forward->setEnabled(false);
    connect(_browser, &QTextBrowser::backwardAvailable, _back, &QAction::setEnabled);
    connect(_browser, &QTextBrowser::forwardAvailable, _forward, &QAction::setEnabled);
    connect(_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        // A link in a page names its target relative to that page.
        const QUrl page = url.isRelative() ? QUrl::fromLocalFile(_page).resolved(url) : url;
        // From /help/index.html a link to ships.html gives /help/ships.html. A page that is not a
        // local file leaves _page as it was.
        if (page.isLocalFile()) {
            _page = page.toLocalFile();
            _missing = false;
        }
        updateTitle();
    });

    layout->addWidget(bar);
    layout->addWidget(_browser);
    resize(760, 600);
    updateTitle();
}

void MHelpWindow::showPage(const QString &path)
{
    // The first path becomes home even if its file turns out to be missing.
    if (_homePage.isEmpty())
        _homePage = path;
    _page = path;
    _missing = !QFileInfo(path).isFile();
    if (_missing) {
        // The history keeps the pages that exist; this one only says what is missing.
        _browser->setHtml(tr("<h2>Help page not found</h2><p>The help file <b>%1</b> does not "
                             "exist. The manual may not be installed with this copy of "
                             "<b>Mernav</b>.</p>")
                              .arg(path.toHtmlEscaped()));
        updateTitle();
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // The source is unchanged while the missing-page notice is up, so asking for the same page
    // again must reload it to replace the notice.
    if (_browser->source() == url)
        _browser->reload();
    else
        _browser->setSource(url);
    updateTitle();
}

void MHelpWindow::updateTitle()
{
    // A page titled Ships gives "Ships - Mernav Help"; one without a title gives just "Mernav
    // Help".
    const QString title = _missing ? tr("Help page not found") : _browser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Mernav Help") : tr("%1 - Mernav Help").arg(title));
}

MHelpViewer::MHelpViewer(const QString &viewerDir, QObject *parent, const QString &name)
    : QObject(parent), _viewerDir(viewerDir)
{
    setObjectName(name);
}

MHelpViewer::~MHelpViewer()
{
    // The window may already be gone with its parent; the QPointer is then null and the delete
    // does nothing.
    delete _window.data();
}

void MHelpViewer::showPage(const QString &path, QWidget *owner)
{
    // Only the first owner becomes the parent. If that parent deletes the window, the next request
    // makes a new one, with a new home page.
    if (!_window)
        _window = new MHelpWindow(owner ? owner->window() : nullptr);
    _window->showPage(path);
    _window->show();
    // show() alone does not bring forward a window that is already open behind others.
    _window->raise();
    _window->activateWindow();
}
