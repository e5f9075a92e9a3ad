#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>

class MScenarioHeader;
namespace Ui {
class MNewScenarioBase;
}

// The properties of a scenario: name, file name, the two sides and the begin date.
// On the selection dialog's Edit page it creates a new, empty scenario in the data
// folder; the properties dialog embeds it filled from an open scenario's header.
class MNewScenario : public QWidget
{
    Q_OBJECT

public:
    MNewScenario(QWidget *parent, const QString &name, Qt::WindowFlags flags = {});
    ~MNewScenario() override;

    // Checks the entries; tells the user what is wrong and puts the focus there.
    bool validate();

    // The header file a new scenario gets: data folder + "/" + file name + ".xml".
    QString fileName() const;
    QDateTime beginDate() const;
    QString name() const;
    QString side1Name() const;
    QString side2Name() const;

    // Fills the fields from a header for editing; the file name cannot be changed then.
    void setHeader(const MScenarioHeader &header);

    // The four files of a new scenario with this base name, header first.
    static QStringList files(const QString &dataDir, const QString &baseName);

public slots:
    // Creates the new scenario's files. False when the user has to correct an entry or
    // declined to overwrite; nothing is written then. Throws MOutputException when a
    // file cannot be written; the header is written last, so no header names an
    // incomplete set.
    virtual bool slotOk(const QString &description);
    virtual void languageChange();

private:
    QString baseName() const;
    void write(const QStringList &files, const QString &description) const;

    std::unique_ptr<Ui::MNewScenarioBase> _ui;
};
