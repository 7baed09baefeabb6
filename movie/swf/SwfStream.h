#pragma once
// Byte and bit streams of the SWF format, shared by the reader, the writer and the
// renumbering copy. Not part of the movie library's public face.
//
// The reader never trusts its input: every read is checked against the bytes that remain,
// the first failure is kept (message and offset) and every later read returns zero, so a
// parser can read a whole structure and check once at the end.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "movie/swf/SwfModel.h"

namespace swf::detail {

class ByteReader {
public:
    // baseOffset: where data starts in the movie, so that errors name file offsets.
    ByteReader(const QByteArray& data, qint64 baseOffset = 0);
    ByteReader(const char* data, qsizetype size, qint64 baseOffset = 0);

    bool Ok() const { return !m_failed; }
    bool AtEnd() const { return m_pos >= m_size; }
    qsizetype Pos() const { return m_pos; }
    qsizetype Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    qint64 FileOffset() const { return m_base + m_pos; }

    // Records the first failure only; later reads all return zero.
    void Fail(const QString& message);
    QString Error() const { return m_error; }
    qint64 ErrorOffset() const { return m_errorOffset; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32();
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    // Exactly n bytes, or a failure.
    QByteArray Bytes(qsizetype n);
    // Everything that remains.
    QByteArray Rest();
    // A null-terminated string; a missing terminator is a failure.
    QByteArray CString();
    void Skip(qsizetype n);
    // A count that is about to drive a loop or an allocation: fails when even
    // count × minBytesEach bytes do not remain.
    bool CheckCount(qint64 count, qint64 minBytesEach, const char* what);

    // Bit fields, most significant bit first. Byte reads align first.
    std::uint32_t UB(int bits);
    std::int32_t SB(int bits);
    void Align() { m_bitCount = 0; }

    Rgba RGB();
    Rgba RGBA();
    Rect ReadRect();
    Matrix ReadMatrix();
    ColorTransform ReadCxform(bool withAlpha);

private:
    bool Need(qsizetype n);
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qint64 m_base;
    std::uint8_t m_bitBuf = 0;
    int m_bitCount = 0;
    bool m_failed = false;
    QString m_error;
    qint64 m_errorOffset = 0;
};

class ByteWriter {
public:
    QByteArray& Data()
    {
        Align();
        return m_data;
    }
    qsizetype Size() const { return m_data.size(); }

    void U8(std::uint32_t v);
    void U16(std::uint32_t v);
    void U32(std::uint32_t v);
    void Bytes(const QByteArray& b);
    void CString(const QByteArray& b);

    void UB(int bits, std::uint32_t v);
    void SB(int bits, std::int32_t v);
    // Flushes a partly filled byte.
    void Align();

    void RGB(Rgba c);
    void RGBA(Rgba c);
    void WriteRect(const Rect& r);
    void WriteMatrix(const Matrix& m);
    void WriteCxform(const ColorTransform& cx, bool withAlpha);

    // Bits needed to store the value as an SB / UB field.
    static int BitsSigned(std::int32_t v);
    static int BitsUnsigned(std::uint32_t v);

private:
    QByteArray m_data;
    std::uint32_t m_bitBuf = 0;
    int m_bitCount = 0;
};

// Strings as the movie's version stores them (see SwfModel.h).
QString DecodeString(const QByteArray& bytes, int version);
QByteArray EncodeString(const QString& text, int version);

}  // namespace swf::detail
