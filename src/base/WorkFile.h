#pragma once
// Writing a file without writing through a link: whatever bears the file's name (a link planted there to another
// file, say) is replaced, never followed, so a write of the program's lands in the program's folder alone.

#include <QFile>
#include <QTemporaryFile>

// A file written whole and then put in place of whatever bears its name, as QSaveFile does, except that a link under
// the name is itself replaced rather than written through. The bytes go to a new file beside it, made for this write
// alone; it keeps the permissions of the regular file it replaces.
class ReplacingFile : public QTemporaryFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile() override;
    // Makes the new file; the mode is always writing.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Writes the file out and gives it the name; false, and nothing under the name changed, when that fails. A work
    // file the program makes again whenever it is asked for (a page to show) need not wait for the disk: it is still
    // replaced whole, but a power cut may leave it empty, to be made again by the next command.
    bool commit(bool toDisk = true);

private:
    QString path_;
};

// Opens the file at path for writing from its start, in place (no wait for the disk, for a file that lives while it is
// shown); a link under the name is removed first and a new file made, so it is never written through.
bool openInPlace(QFile& file, const QString& path);

// Gives a file the user saved the mode the user's other new files get (0644 under a umask of 022): a file written by
// a process that makes its files owner-only would otherwise be the one file of the folder others cannot read.
bool giveUsualMode(const QString& path);
