/*
 * Packs a symbol drag into one byte block and unpacks it again. The block holds a marker, the drop
 * offset, the path count and then each path with its length in front. Both functions must keep
 * this same order and these integer widths.
 */
#include "app/ui/symbols/SymbolDragData.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {
constexpr quint32 kMagic = 0x56534D42;  // "VSMB"
}  // namespace

QMimeData* EncodeSymbolDrag(const tagSymbolDrag& drag)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << qint32(drag.dropOffset.x()) << qint32(drag.dropOffset.y()) << quint32(drag.paths.size());
    for (const std::string& path : drag.paths) out << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kSymbolMimeType), bytes);
    return data;
}

bool DecodeSymbolDrag(const QMimeData* data, tagSymbolDrag& drag)
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kSymbolMimeType))) return false;
    const QByteArray bytes = data->data(QString::fromLatin1(kSymbolMimeType));
    QDataStream in(bytes);
    quint32 magic = 0;
    qint32 dx = 0;
    qint32 dy = 0;
    quint32 count = 0;
    in >> magic >> dx >> dy >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic) return false;
    // Filled separately so that the caller's drag stays unchanged when a later path fails.
    tagSymbolDrag read;
    read.dropOffset = QPoint(dx, dy);
    // Each path takes at least its 4-byte length: a count beyond the bytes
    // left is damaged data.
    if (count > static_cast<quint32>(bytes.size()) / 4) return false;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray path;
        in >> path;
        // One cut-off or empty path rejects the whole drag; a count of zero still succeeds with no
        // paths.
        if (in.status() != QDataStream::Ok || path.isEmpty()) return false;
        read.paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    drag = std::move(read);
    return true;
}
