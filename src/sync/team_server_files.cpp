/*
 * Sends attachment bytes to the server's attachments table and reads them back, keyed by their
 * SHA-256 hex digest. An upload checks the size, then the file name, hashes the bytes, and inserts
 * only when that digest is not stored yet. A fetch hashes the bytes it got and rejects any that do
 * not match.
 */
#include <filesystem>

#include "sync/sha256.h"
#include "sync/team_server.h"

namespace velquo {

TeamAttachmentUpload TeamServer::UploadAttachment(std::string_view name, const std::string& bytes) {
  TeamAttachmentUpload upload;
  // Only the last path component is kept, so "docs/a.pdf" is stored as "a.pdf". A name that leaves
  // nothing here is refused at 244.
  const std::string plain = std::filesystem::path(std::string(name)).filename().string();
  if (static_cast<std::int64_t>(bytes.size()) > kMaxAttachmentBytes) {
    // Tenths rounded up, so a file just over the cap never reads as exactly at it.
    constexpr std::size_t kMb = 1024 * 1024;
    // Take 20 MB plus one byte: 20971521 × 10 = 209715210, and divided by 1048576 with rounding up
    // that gives 201 tenths, shown as "20.1 MB".
    const std::size_t tenths = (bytes.size() * 10 + kMb - 1) / kMb;
    upload.error = "\"" + plain + "\" is " + std::to_string(tenths / 10) + "." +
                   std::to_string(tenths % 10) + " MB: team attachments take at most " +
                   std::to_string(kMaxAttachmentBytes / kMb) + " MB each";
    return upload;
  }
  if (plain.empty()) {
    upload.error = "an attachment needs a file name";
    return upload;
  }
  // The digest and size are filled even for a refusal that comes later.
  upload.attachment = {Sha256Hex(bytes), plain, static_cast<std::int64_t>(bytes.size())};
  // Bytes already there (any name) are not sent again.
  PgResult known =
      pg_.Exec("SELECT 1 FROM velquo.attachments WHERE sha256 = $1", {upload.attachment.sha256});
  if (!known.ok()) {
    upload.error = known.error().message;
    return upload;
  }
  if (known.Rows() == 0) {
    // ON CONFLICT covers another upload of the same bytes landing between the check and this
    // insert.
    PgResult stored = pg_.Exec(
        "INSERT INTO velquo.attachments (sha256, name, size, bytes) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (sha256) DO NOTHING",
        {upload.attachment.sha256, plain, upload.attachment.size, PgValue::Binary(bytes)});
    if (!stored.ok()) {
      upload.error = stored.error().sqlstate == kSqlStateInsufficientPrivilege
                         ? "only team editors and admins upload attachments"
                         : stored.error().message;
      return upload;
    }
  }
  upload.ok = true;
  return upload;
}

TeamAttachmentBytes TeamServer::FetchAttachment(std::string_view sha256) {
  TeamAttachmentBytes file;
  PgResult r = pg_.Exec("SELECT name, bytes FROM velquo.attachments WHERE sha256 = $1", {sha256});
  if (!r.ok()) {
    file.error = r.error().message;
    return file;
  }
  if (r.Rows() != 1) {
    file.error = "no attachment " + std::string(sha256) + " on the server";
    return file;
  }
  // Column 1 is the bytes; the name in column 0 is taken only after they check out.
  file.bytes = r.Bytes(0, 1);
  if (Sha256Hex(file.bytes) != sha256) {
    // Bytes that fail the check are cleared, so the caller never holds content it was told is
    // wrong.
    file.bytes.clear();
    file.error = "the attachment's bytes do not match its SHA-256 " + std::string(sha256);
    return file;
  }
  file.name = r.Text(0, 0);
  file.ok = true;
  return file;
}

}  // namespace velquo
