#include "ui/remember/entriesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThread>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calc/programnames.h"

namespace qarn
{

namespace
{

constexpr char fileName[] = "entries.ini";

// Another layout of the file gets another number and is not read as this one.
constexpr char versionKey[] = "Version";
constexpr char version[] = "1";
constexpr char pageKey[] = "Page";
constexpr char generalGroup[] = "General";
constexpr char fieldsGroup[] = "Fields";
constexpr char resultsGroup[] = "Results";
constexpr char plannerGroup[] = "Planner";

constexpr qint64 maxFileSize = EntriesFile::maxFileSize;
constexpr qsizetype maxTextLength = EntriesFile::maxTextLength;
// The longest escape (\xHHHH) takes six bytes for one character.
constexpr qsizetype maxRawValue = 6 * maxTextLength;

// A save in another copy of the program takes a moment; one stopped or hung
// for longer does not hold this one up for ever.
constexpr int lockTries = 100;
constexpr unsigned long lockPauseMs = 20;

EntriesError systemFailure(int error)
{
    return {EntriesFailure::System, QString::fromLocal8Bit(std::strerror(error))};
}

// Creates `folder` and the folders above it that are missing, as mkdir -p
// does; 0 when it stands, else the reason (errno) of the call that failed.
int makeFolders(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray step = end < 0 ? path : path.left(end);
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (end < 0)
            break;
    }
    struct stat made = {};
    if (::stat(path.constData(), &made) != 0)
        return errno;
    return S_ISDIR(made.st_mode) ? 0 : ENOTDIR;
}

// --- The file's text: the INI lines we write, nothing more ---------------

// Raw "group/key" -> value bytes, as found; decoded only when asked for.
using RawEntries = QHash<QString, QByteArrayView>;

bool isKeyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isPlainKey(QByteArrayView key)
{
    if (key.isEmpty() || key.size() > 64)
        return false;
    for (const char c : key) {
        if (!isKeyChar(c))
            return false;
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// Splits the file into its entries in one pass. Lines of any other shape,
// and values too long to be ours, are skipped without being decoded.
RawEntries splitEntries(QByteArrayView text)
{
    RawEntries entries;
    QString group = QLatin1String(generalGroup);
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf('\n');
        QByteArrayView line = end < 0 ? text : text.first(end);
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmed(line);
        if (line.isEmpty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const QByteArrayView name = line.sliced(1);
            group = name.endsWith(']') && isPlainKey(name.chopped(1))
                        ? QString::fromLatin1(name.chopped(1))
                        : QString(); // a group of no use: its keys are skipped
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || group.isEmpty())
            continue;
        const QByteArrayView key = trimmed(line.first(equals));
        const QByteArrayView value = line.sliced(equals + 1);
        if (isPlainKey(key) && value.size() <= maxRawValue)
            entries.insert(group + QLatin1Char('/') + QString::fromLatin1(key), value);
    }
    return entries;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value as plain text: quoted parts, backslash escapes and an "@@" for a
// leading "@". A value of any other type (a list, bytes, a serialised
// variant) is refused as it stands, never decoded.
std::optional<QString> decodeValue(QByteArrayView raw, qsizetype maxLength)
{
    raw = trimmed(raw);
    QByteArray bytes;
    if (raw.startsWith('@')) {
        if (!raw.startsWith("@@"))
            return std::nullopt;
        raw = raw.sliced(1);
    }
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if ((c == ',' || c == ';') && !quoted)
            return std::nullopt;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        static constexpr std::array<std::pair<char, char>, 11> simple{{{'\\', '\\'},
                                                                       {'"', '"'},
                                                                       {'\'', '\''},
                                                                       {'?', '?'},
                                                                       {'a', '\a'},
                                                                       {'b', '\b'},
                                                                       {'f', '\f'},
                                                                       {'n', '\n'},
                                                                       {'r', '\r'},
                                                                       {'t', '\t'},
                                                                       {'v', '\v'}}};
        const auto it = std::find_if(simple.cbegin(), simple.cend(),
                                     [&](const auto& pair) { return pair.first == raw[i]; });
        if (it != simple.cend()) {
            bytes += it->second;
            continue;
        }
        if (raw[i] != 'x')
            return std::nullopt;
        char32_t code = 0;
        int digits = 0;
        for (; digits < 4 && i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0; ++digits)
            code = code * 16 + char32_t(hexDigit(raw[++i]));
        if (digits == 0 || (code >= 0xd800 && code <= 0xdfff))
            return std::nullopt;
        bytes += QString(QChar(char16_t(code))).toUtf8();
    }
    if (quoted)
        return std::nullopt;
    // A text may start with U+FEFF like any other character: it is no mark.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError() || text.size() > maxLength)
        return std::nullopt;
    return text;
}

// The reverse of decodeValue, quoting what the reader would otherwise split.
QByteArray encodeBody(const QString& text)
{
    QString out;
    bool quote = text != text.trimmed();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7f) {
            out += QStringLiteral("\\x%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            quote = quote || u == u',' || u == u';' || u == u'=' || u == u'#';
            out += c;
        }
    }
    const QByteArray bytes = out.toUtf8();
    return quote ? '"' + bytes + '"' : bytes;
}

QByteArray encodeValue(const QString& text)
{
    // "@@" stands for a leading "@"; what follows is read as it stands.
    if (text.startsWith(QLatin1Char('@')))
        return "@@" + encodeBody(text.sliced(1));
    return encodeBody(text);
}

QString keyOf(const char* group, const QString& name)
{
    return QLatin1String(group) + QLatin1Char('/') + name;
}

// What of `raw` is usable, by the names asked for.
RememberedState usableEntries(const RawEntries& raw, const RememberedNames& names)
{
    RememberedState state;
    const auto text = [&](const QString& key, qsizetype maxLength) -> std::optional<QString> {
        const auto it = raw.constFind(key);
        if (it == raw.cend())
            return std::nullopt;
        return decodeValue(*it, std::min(maxLength, maxTextLength));
    };
    if (text(keyOf(generalGroup, QLatin1String(versionKey)), 8) != QLatin1String(version))
        return state;
    for (const QString& name : names.fields) {
        if (auto value = text(keyOf(fieldsGroup, name), names.maxFieldLength))
            state.fields.insert(name, *value);
    }
    for (const QString& name : names.results) {
        if (auto value = text(keyOf(resultsGroup, name), names.maxResultLength))
            state.results.insert(name, *value);
    }
    for (const QString& name : names.planner) {
        if (auto value = text(keyOf(plannerGroup, name), names.maxFieldLength))
            state.planner.insert(name, *value);
    }
    if (const auto page = text(keyOf(generalGroup, QLatin1String(pageKey)), 8)) {
        bool ok = false;
        const int index = page->toInt(&ok, 10);
        if (ok && index >= 0 && index < names.pageCount)
            state.page = index;
    }
    return state;
}

QByteArray fileText(const RememberedState& state)
{
    QByteArray text = QByteArray("[") + generalGroup + "]\n" + versionKey + '=' + version + '\n';
    if (state.page)
        text += QByteArray(pageKey) + '=' + QByteArray::number(*state.page) + '\n';
    for (const auto& [group, texts] :
         {std::pair{fieldsGroup, &state.fields}, std::pair{resultsGroup, &state.results},
          std::pair{plannerGroup, &state.planner}}) {
        if (texts->isEmpty())
            continue;
        text += QByteArray("\n[") + group + "]\n";
        // Sorted, so that the same entries always make the same file.
        QStringList names = texts->keys();
        names.sort();
        for (const QString& name : names)
            text += name.toLatin1() + '=' + encodeValue(texts->value(name)) + '\n';
    }
    return text;
}

// --- The folder: its lock, its leftovers ---------------------------------

// Copies of the program take turns through a lock on a file beside the
// entries, opened for writing: on a network home, locks are byte-range
// locks, which need a file open for writing. The holder deletes the lock
// file as it lets go, so none is left behind; whoever locked a file that was
// deleted meanwhile tries again on the one now there.
class FolderLock
{
public:
    FolderLock(const QString& entriesPath, bool wait)
        : m_path(QFile::encodeName(entriesPath + QStringLiteral(".lock")))
    {
        for (int i = 0; i < lockTries; ++i) {
            if (tryOnce())
                return;
            if (m_error != EWOULDBLOCK || !wait)
                return;
            QThread::msleep(lockPauseMs);
        }
    }
    ~FolderLock()
    {
        if (m_locked)
            ::unlink(m_path.constData());
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] bool locked() const { return m_locked; }
    [[nodiscard]] EntriesError failure() const
    {
        return m_error == EWOULDBLOCK ? EntriesError{EntriesFailure::Busy, {}}
                                      : systemFailure(m_error);
    }

private:
    bool tryOnce()
    {
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_fd < 0) {
                m_error = errno;
                return false;
            }
            if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
                return false;
            }
            // Still the file under that name, not one its holder deleted?
            struct stat held = {};
            struct stat named = {};
            if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_locked = true;
                return true;
            }
            ::close(m_fd);
            m_fd = -1;
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_locked = false;
};

// Temporary files of a save that never finished: the file's own name with
// the temporary suffix, nothing else.
QStringList leftovers(const QString& path)
{
    const QFileInfo info(path);
    static const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.[A-Za-z0-9]{6}(\\.check)?")));
    QStringList found;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(name.sliced(info.fileName().size())).hasMatch())
            found << folder.filePath(name);
    }
    return found;
}

// Only removed under the lock, so never another copy's save in progress.
void removeLeftovers(const QString& path)
{
    for (const QString& name : leftovers(path))
        QFile::remove(name);
}

// The whole of a regular file, or why not. Opened without blocking, so a
// FIFO, a device or a socket in its place cannot hold the program up.
struct ReadResult {
    std::optional<QByteArray> bytes;
    std::optional<EntriesError> failure; // none when the file is merely missing or too large
};

ReadResult readWhole(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const EntriesError notRegular{EntriesFailure::NotRegularFile, {}};
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return {std::nullopt, errno == ENOENT ? std::nullopt : std::optional(systemFailure(errno))};
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, notRegular};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, systemFailure(errno)};
    QFile file;
    // Looked at again once open: it may have been swapped meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {std::nullopt, notRegular};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
        info.st_size > maxFileSize)
        return {};
    QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize || file.error() != QFileDevice::NoError)
        return {};
    return {std::move(bytes), {}};
}

// Makes a rename in `folder` survive a crash, as fsync does for a file's data.
std::optional<EntriesError> syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    return synced ? std::nullopt : std::optional(systemFailure(error));
}

// Writes `bytes` beside `path` and renames them over it once they are on the
// disk and read back whole: on a full disk a write can report success for a
// file cut short, and a crash must leave the old file or the new, whole.
std::optional<EntriesError> replaceAtomically(const QString& path, const QByteArray& bytes)
{
    QString written;
    std::optional<EntriesError> failure;
    {
        QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open())
            return EntriesError{EntriesFailure::System, file.errorString()};
        written = file.fileName();
        if (file.write(bytes) != bytes.size() || !file.flush())
            failure = EntriesError{EntriesFailure::System, file.errorString()};
        else if (::fsync(file.handle()) != 0)
            failure = systemFailure(errno);
    }
    const auto leftover = [&] { ::unlink(QFile::encodeName(written).constData()); };
    if (!failure && readWhole(written).bytes != bytes)
        failure = EntriesError{EntriesFailure::NotReadBack, {}};
    if (!failure && std::rename(QFile::encodeName(written).constData(),
                                QFile::encodeName(path).constData()) != 0)
        failure = systemFailure(errno);
    if (failure) {
        leftover();
        return failure;
    }
    return syncFolder(QFileInfo(path).absolutePath());
}

// An absolute folder from the environment, or none.
QString absoluteFolder(const char* variable)
{
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

} // namespace

EntriesFile::EntriesFile(QString path) : m_path(std::move(path)) {}

EntriesPlace EntriesFile::defaultPlace()
{
    // A relative folder would move with the working folder; the base
    // directory rules say to ignore it.
    QString config = absoluteFolder("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        const QString home = absoluteFolder("HOME");
        if (home.isEmpty())
            return {{}, EntriesError{EntriesFailure::NoAbsoluteFolder, {}}};
        config = home == QLatin1String("/") ? QStringLiteral("/.config")
                                            : home + QStringLiteral("/.config");
    }
    if (config != QLatin1String("/"))
        config += QLatin1Char('/');
    // The program's own folder of the configuration folder, named as the program.
    const QLatin1String folderName(windowProgramName.data(), qsizetype(windowProgramName.size()));
    return {config + folderName + QLatin1Char('/') + QLatin1String(fileName), {}};
}

bool EntriesFile::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

bool EntriesFile::tidyFolder() const
{
    if (m_path.isEmpty() || !QFileInfo(QFileInfo(m_path).absolutePath()).isDir())
        return false;
    // A lock is taken only when there is something to remove, and none
    // while a copy is saving.
    if (leftovers(m_path).isEmpty())
        return true;
    const FolderLock lock(m_path, false);
    if (lock.locked())
        removeLeftovers(m_path);
    return true;
}

LoadedEntries EntriesFile::load(const RememberedNames& names) const
{
    if (m_path.isEmpty())
        return {};
    const ReadResult read = readWhole(m_path);
    if (!read.bytes)
        return {{}, read.failure};
    return {usableEntries(splitEntries(*read.bytes), names), std::nullopt};
}

std::optional<EntriesError> EntriesFile::merge(const RememberedNames& names,
                                               const RememberedState& changes,
                                               Missing missing) const
{
    if (m_path.isEmpty())
        return EntriesError{EntriesFailure::NoFolder, {}};
    const QString folder = QFileInfo(m_path).absolutePath();
    if (missing == Missing::LeaveAbsent && !QFileInfo::exists(m_path))
        return std::nullopt;
    if (const int error = makeFolders(folder))
        return EntriesError{EntriesFailure::FolderNotMade, QDir::toNativeSeparators(folder), error};

    const FolderLock lock(m_path, true);
    if (!lock.locked())
        return lock.failure();
    removeLeftovers(m_path);

    // Looked at again under the lock: another copy may have unchecked.
    const QFileInfo info(m_path);
    if (!info.exists() && missing == Missing::LeaveAbsent)
        return std::nullopt;

    RememberedState state;
    if (info.exists()) {
        const ReadResult read = readWhole(m_path);
        if (read.failure)
            return read.failure;
        if (read.bytes)
            state = usableEntries(splitEntries(*read.bytes), names);
    }
    for (auto it = changes.fields.cbegin(); it != changes.fields.cend(); ++it)
        state.fields.insert(it.key(), it.value());
    for (auto it = changes.results.cbegin(); it != changes.results.cend(); ++it)
        state.results.insert(it.key(), it.value());
    for (auto it = changes.planner.cbegin(); it != changes.planner.cend(); ++it)
        state.planner.insert(it.key(), it.value());
    if (changes.page)
        state.page = changes.page;
    const QByteArray text = fileText(state);
    if (text.size() > maxFileSize)
        return EntriesError{EntriesFailure::TooLarge, {}};
    return replaceAtomically(m_path, text);
}

std::optional<EntriesError> EntriesFile::remove() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(m_path).absolutePath();
    {
        const FolderLock lock(m_path, true);
        if (!lock.locked() && QFileInfo::exists(m_path))
            return lock.failure();
        // Already gone: another copy unchecked first.
        if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT)
            return systemFailure(errno);
        if (lock.locked())
            removeLeftovers(m_path);
    }
    // Only an empty folder goes: whatever else the user keeps there stays.
    QDir().rmdir(folder);
    return std::nullopt;
}

} // namespace qarn
