#include "ui/entriesfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

// Every edit box at its longest, escaped, fits well below this; anything
// larger was not written by us and is not parsed at all.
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
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create the folder");
    // An oversized file is never ours; dropping it spares parsing it again.
    if (info.isFile() && info.size() > maxFileSize)
        QFile::remove(m_path);

    std::optional<QSettings> settings(std::in_place, m_path, QSettings::IniFormat);
    // QSettings leaves a file it cannot parse alone; ours replaces it. It
    // parses lazily, so every section is looked at first.
    (void)settings->allKeys();
    if (settings->status() != QSettings::NoError) {
        settings.reset();
        QFile::remove(m_path);
        settings.emplace(m_path, QSettings::IniFormat);
    }
    // Written through a temporary file and renamed, never in place.
    settings->setAtomicSyncRequired(true);
    settings->clear();
    settings->setValue(QLatin1String(versionKey), QLatin1String(version));
    if (state.page)
        settings->setValue(QLatin1String(pageKey), QString::number(*state.page));
    for (auto [group, texts] :
         {std::pair{fieldsGroup, &state.fields}, std::pair{resultsGroup, &state.results}}) {
        settings->beginGroup(QLatin1String(group));
        for (auto it = texts->cbegin(); it != texts->cend(); ++it)
            settings->setValue(it.key(), it.value());
        settings->endGroup();
    }
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return QStringLiteral("cannot write the file");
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
