#include "ui/remember/entriesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <array>
#include <cstdio>

namespace qarn
{

namespace
{

constexpr char folderName[] = "qarncalc";
constexpr char fileName[] = "entries.ini";

// Another layout of the file gets another number and is not read as this one.
constexpr char versionKey[] = "Version";
constexpr char version[] = "1";
constexpr char pageKey[] = "Page";
constexpr char fieldsGroup[] = "Fields";
constexpr char resultsGroup[] = "Results";

// Far above any trader's entries; a larger file is not parsed at all, so a
// huge or hostile file cannot hold up the start.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;

std::optional<QString> plainText(const QSettings& settings, const QString& key, qsizetype maxLength)
{
    // Only a plain string is taken: an INI value can also decode to a list,
    // bytes or a serialised variant of any type.
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = value.toString();
    if (text.size() > maxLength)
        return std::nullopt;
    return text;
}

void loadGroup(const QSettings& settings, const char* group, const QStringList& names,
               qsizetype maxLength, QHash<QString, QString>& into)
{
    const QString prefix = QLatin1String(group) + QLatin1Char('/');
    for (const QString& name : names) {
        if (const auto text = plainText(settings, prefix + name, maxLength))
            into.insert(name, *text);
    }
}

using TextGroup = std::pair<const char*, const QHash<QString, QString>*>;

std::array<TextGroup, 2> textGroups(const RememberedState& state)
{
    return {TextGroup{fieldsGroup, &state.fields}, TextGroup{resultsGroup, &state.results}};
}

bool write(const QString& path, const RememberedState& state)
{
    QSettings settings(path, QSettings::IniFormat);
    // Through a temporary file and a rename, never in place.
    settings.setAtomicSyncRequired(true);
    settings.clear();
    settings.setValue(QLatin1String(versionKey), QLatin1String(version));
    if (state.page)
        settings.setValue(QLatin1String(pageKey), QString::number(*state.page));
    for (const auto& [group, texts] : textGroups(state)) {
        settings.beginGroup(QLatin1String(group));
        for (auto it = texts->cbegin(); it != texts->cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Whether the file at `path` reads back as exactly `state`.
bool holds(const QString& path, const RememberedState& state)
{
    const QSettings settings(path, QSettings::IniFormat);
    const auto is = [&](const QString& key, const QString& text) {
        const QVariant value = settings.value(key);
        return value.typeId() == QMetaType::QString && value.toString() == text;
    };
    qsizetype keys = 1;
    bool same = is(QLatin1String(versionKey), QLatin1String(version));
    if (state.page) {
        ++keys;
        same = same && is(QLatin1String(pageKey), QString::number(*state.page));
    }
    for (const auto& [group, texts] : textGroups(state)) {
        const QString prefix = QLatin1String(group) + QLatin1Char('/');
        for (auto it = texts->cbegin(); it != texts->cend() && same; ++it)
            same = is(prefix + it.key(), it.value());
        keys += texts->size();
    }
    return same && settings.status() == QSettings::NoError && settings.allKeys().size() == keys;
}

} // namespace

EntriesFile::EntriesFile(QString path) : m_path(std::move(path)) {}

QString EntriesFile::defaultPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QLatin1Char('/') + QLatin1String(folderName) + QLatin1Char('/') +
           QLatin1String(fileName);
}

bool EntriesFile::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

RememberedState EntriesFile::load(const RememberedNames& names) const
{
    RememberedState state;
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.isFile() || info.size() > maxFileSize)
        return state;

    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return state;
    if (plainText(settings, QLatin1String(versionKey), 8) != QLatin1String(version))
        return state;

    loadGroup(settings, fieldsGroup, names.fields, names.maxFieldLength, state.fields);
    loadGroup(settings, resultsGroup, names.results, names.maxResultLength, state.results);
    if (const auto page = plainText(settings, QLatin1String(pageKey), 8)) {
        bool ok = false;
        const int index = page->toInt(&ok, 10);
        if (ok && index >= 0 && index < names.pageCount)
            state.page = index;
    }
    return state;
}

std::optional<QString> EntriesFile::save(const RememberedState& state) const
{
    if (m_path.isEmpty())
        return QStringLiteral("no configuration folder");
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return QStringLiteral("cannot create the folder");

    // Written beside the file under a name never used before (QSettings
    // remembers every file it has seen for the rest of the process), read
    // back under a second new name, and only then renamed over the file: on
    // a full disk QSettings can report success for a file cut short.
    QString written;
    {
        QTemporaryFile reserved(m_path + QStringLiteral(".XXXXXX"));
        reserved.setAutoRemove(false);
        if (!reserved.open())
            return QStringLiteral("cannot write in the folder");
        written = reserved.fileName();
    }
    const QString readBack = written + QStringLiteral(".check");
    const auto leftovers = qScopeGuard([&] {
        QFile::remove(written);
        QFile::remove(readBack);
    });

    if (!write(written, state) || !QFile::rename(written, readBack) || !holds(readBack, state))
        return QStringLiteral("cannot write the file");
    if (std::rename(QFile::encodeName(readBack).constData(),
                    QFile::encodeName(m_path).constData()) != 0)
        return QStringLiteral("cannot replace the file");
    return std::nullopt;
}

void EntriesFile::remove() const
{
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    QDir().rmdir(QFileInfo(m_path).absolutePath());
}

} // namespace qarn
