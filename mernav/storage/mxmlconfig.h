#pragma once

#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

// Base of the files that are read whole (scenario header, chart, AI file): resolves
// the name, parses the file and wraps every error in an MFileException naming it.
class MXmlConfig
{
public:
    // Loads and parses the file; throws MFileException (or another MException).
    explicit MXmlConfig(const QString &name);
    virtual ~MXmlConfig();

    MXmlConfig(const MXmlConfig &) = delete;
    MXmlConfig &operator=(const MXmlConfig &) = delete;

    QString fileName() const { return _fileName; }
    void setFileName(const QString &name) { _fileName = name; }

    // Writes toDocument() atomically: the old file is replaced only by a complete one.
    void save(const QString &name) const;
    virtual QDomDocument toDocument() const;

    // The atomic write every file of ours goes through. Throws MOutputException.
    static void saveDocument(const QDomDocument &document, const QString &fileName);
    static void saveBytes(const QByteArray &data, const QString &fileName);

protected:
    // An object built in memory, with no file read.
    MXmlConfig();

    // The derived reader's half of loading: checks the root tag, runs read on the
    // root element, drops the parsed tree and wraps errors as the base does.
    // catchAll is the already translated text for unexpected failures, with %1 =
    // the file name.
    void readContent(const QString &rootTag,
                     const std::function<void(const QDomElement &root)> &read,
                     const QString &catchAll);

    std::unique_ptr<QDomDocument> document;

private:
    QString _fileName;
};
