/*
 * Builds on the temporary roots. The constructor applies the start-up search paths. Each public
 * writer joins its folder (res configuration, writable Resource, or base) to the caller's name and
 * hands off to written, which stores the bytes, purges the file utilities' cache and returns the
 * full path.
 */
#include "TempTables.h"

#include "Common/ParserResFile.h"
#include "platform/CCFileUtils.h"

TempTables::TempTables()
{
    ApplyStartupSearchPaths();
}

std::string TempTables::written(const std::string& path, const std::string& bytes) const
{
    std::string full = m_roots.write(path, bytes);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return full;
}

std::string TempTables::writePackaged(const std::string& name, const std::string& bytes) const
{
    return written(m_roots.res() + "configuration/" + name, bytes);
}

std::string TempTables::writeDownloaded(const std::string& relative, const std::string& bytes) const
{
    return written(m_roots.writable() + "Resource/" + relative, bytes);
}

std::string TempTables::writeLoose(const std::string& relative, const std::string& bytes) const
{
    return written(m_roots.base() + relative, bytes);
}
