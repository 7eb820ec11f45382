/*
 * Picks the input source for the configured kind, passing each constructor only the settings it
 * takes.
 */
#include "sources/InjectSource.h"
#include "sources/ReplaySource.h"
#include "sources/SocketSource.h"
#include "sources/SpacenavSource.h"

namespace quelmar {

std::unique_ptr<Source> makeSource(const Config& config)
{
    const SourceSettings& s = config.source;
    switch (s.kind) {
    case SourceKind::Replay: return std::make_unique<ReplaySource>(s.file, s.pace);
    case SourceKind::Socket: return std::make_unique<SocketSource>(s.socketPath);
    case SourceKind::Spacenav: return std::make_unique<SpacenavSource>();
    // Leaving the switch makes the inject source the result for a value outside the listed kinds
    // too.
    case SourceKind::Inject: break;
    }
    return std::make_unique<InjectSource>();
}

} // namespace quelmar
