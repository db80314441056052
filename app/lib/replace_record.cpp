/*
 * Turns a ReplaceRecord into one flat run of NUL-ended text fields and back. EncodeReplaceRecord
 * appends the fields with put and putNumber, and DecodeReplaceRecord reads them in the same order
 * through a single Fields cursor, so a field added or moved on one side must be on the other too.
 * Decoding stops with nullopt at the first field that does not fit, and a record is handed out
 * only once the checksum at the end has matched.
 */
#include "app/lib/replace_record.h"

#include <charconv>
#include <set>

namespace kelvorn {

namespace {

constexpr std::string_view kMagic = "kelvorn replace record";
constexpr std::string_view kVersion = "1";
// More entries than a batch ever writes is a damaged record.
constexpr std::size_t kMostEntries = 16;

std::uint64_t checksum(std::string_view bytes)
{
    // FNV-1a, 64 bits.
    std::uint64_t h = 14695981039346656037ull;
    // Taken as unsigned char: a signed byte of 0x80 or more would be sign-extended and change the
    // upper bits of h as well.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void put(std::string& out, std::string_view field)
{
    out.append(field);
    out.push_back('\0');
}

void putNumber(std::string& out, std::uint64_t n) { put(out, std::to_string(n)); }

// Reads the NUL-ended fields of a record one by one.
class Fields {
public:
    explicit Fields(std::string_view bytes) : rest_(bytes) {}
    bool next(std::string_view& field)
    {
        const std::size_t end = rest_.find('\0');
        // Without a closing NUL the cursor stays where it is; an empty field is still a field.
        if (end == std::string_view::npos) return false;
        field = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return true;
    }
    template <typename T>
    bool number(T& value)
    {
        std::string_view f;
        // 20 digits hold the largest 64-bit value. A leading zero is refused, so each number has
        // one spelling: "0" passes, "07" does not.
        if (!next(f) || f.empty() || f.size() > 20 || (f.size() > 1 && f[0] == '0')) return false;
        const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), value);
        // A value too large for T sets error, and in "12x" end stops before the x.
        return error == std::errc() && end == f.data() + f.size();
    }
    std::size_t consumed(std::string_view whole) const { return whole.size() - rest_.size(); }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// A target is a bare name in the record's folder or an absolute path, whose last part is a name.
bool soundTarget(std::string_view target)
{
    if (target.empty()) return false;
    const std::size_t slash = target.rfind('/');
    // "a/b" is refused here, "/a/b" passes, and "/a/" fails below on its empty name.
    if (slash != std::string_view::npos && target[0] != '/') return false;
    const std::string_view name = slash == std::string_view::npos ? target : target.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

std::string BesideName(const std::string& path, long process, unsigned number, const char* suffix)
{
    // "/d/x.pdb" with 12, 0 and ".tmp" gives "/d/.x.pdb.12.0.tmp"; a bare name stays bare.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(process) + "." + std::to_string(number) + suffix;
}

std::string EncodeReplaceRecord(const ReplaceRecord& record)
{
    std::string out;
    put(out, kMagic);
    put(out, kVersion);
    putNumber(out, static_cast<std::uint64_t>(record.process));
    putNumber(out, record.entries.size());
    for (const ReplaceRecord::Entry& e : record.entries) {
        put(out, e.target);
        putNumber(out, e.temporaryNumber);
        putNumber(out, e.temporary.device);
        putNumber(out, e.temporary.inode);
        putNumber(out, e.saved ? 1 : 0);
        putNumber(out, e.savedNumber);
        putNumber(out, e.savedFile.device);
        putNumber(out, e.savedFile.inode);
    }
    // The sum is computed before put appends it, so it covers the NUL of the last field too.
    putNumber(out, checksum(out));
    return out;
}

std::optional<ReplaceRecord> DecodeReplaceRecord(std::string_view bytes)
{
    Fields f(bytes);
    std::string_view field;
    if (!f.next(field) || field != kMagic || !f.next(field) || field != kVersion) return std::nullopt;
    ReplaceRecord record;
    std::size_t count = 0;
    if (!f.number(record.process) || record.process <= 0 || !f.number(count) || count == 0 || count > kMostEntries)
        return std::nullopt;
    // These views point into bytes, not into the entries, so moving an entry leaves them valid.
    std::set<std::string_view> targets;
    for (std::size_t k = 0; k < count; ++k) {
        ReplaceRecord::Entry e;
        unsigned saved = 0;
        if (!f.next(field) || !soundTarget(field) || !targets.insert(field).second) return std::nullopt;
        e.target = std::string(field);
        if (!f.number(e.temporaryNumber) || !f.number(e.temporary.device) || !f.number(e.temporary.inode) ||
            !f.number(saved) || saved > 1 || !f.number(e.savedNumber) || !f.number(e.savedFile.device) ||
            !f.number(e.savedFile.inode))
            return std::nullopt;
        e.saved = saved == 1;
        record.entries.push_back(std::move(e));
    }
    // Measured before the sum is read, to cover just what the encoder summed.
    const std::size_t body = f.consumed(bytes);
    std::uint64_t sum = 0;
    if (!f.number(sum) || !f.atEnd() || sum != checksum(bytes.substr(0, body))) return std::nullopt;
    return record;
}

}  // namespace kelvorn
