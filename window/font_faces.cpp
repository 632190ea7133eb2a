// SPDX-License-Identifier: MIT
#include "window/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QLatin1String>
#include <algorithm>
#include <array>
#include <memory>

#include "window/control_table.h"

namespace quanvel::window {
namespace {

struct PatternDestroyer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDestroyer>;

// What fontconfig's match gives for the family, as Qt's fallback list puts
// it first: one match (about 1 ms over 2,500 faces) instead of a sort of
// them all. Qt has no public call that resolves an alias without the sort,
// hence fontconfig itself, which Qt has already loaded and set up.
std::optional<QString> matchedFamily(const QString& family) {
    const Pattern pattern(FcPatternCreate());
    const QByteArray name = family.toUtf8();
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY,
                                        reinterpret_cast<const FcChar8*>(name.constData()))) {
        return std::nullopt;
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch) {
        return std::nullopt;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}

}  // namespace

QString largeFontRequest() {
    for (const char* family : {largeFontFamily, largeFontStandIn}) {
        QString name = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(name)) {
            return name;
        }
    }
    return QString::fromUtf8(largeFontFamily);
}

std::optional<QFont> withGenericFamilyResolved(const QFont& font) {
    // The aliases that Qt 6.4's QFontconfigDatabase::populateFontDatabase()
    // registers with no face behind them. This can go when Qt looks a
    // missing family up without a full fallback list.
    constexpr std::array genericAliases = {QLatin1String("Sans Serif"), QLatin1String("Serif"),
                                           QLatin1String("Monospace")};
    const QString family = font.family();
    if (std::ranges::none_of(genericAliases,
                             [&family](QLatin1String alias) { return family == alias; })) {
        return std::nullopt;
    }
    const std::optional<QString> face = matchedFamily(family);
    if (!face || !QFontDatabase::hasFamily(*face)) {
        return std::nullopt;
    }
    QFont resolved = font;
    resolved.setFamily(*face);
    return resolved;
}

}  // namespace quanvel::window
