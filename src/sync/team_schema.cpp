/*
 * Holds the SQL that builds version 1 of the team library on the server, and hands it out as the
 * ordered list of upgrade steps. The script creates tables for members, revisions, categories,
 * phrases, grants, history, pushed operations, attachments and usage. It adds the functions and
 * triggers that stamp and record every write, and the row-level security policies that give each
 * member role its rights. Writes are ordered by one counter row, so each writing transaction gets
 * the next revision and a notification carrying it. Tombstones stay until an admin purges them
 * below a revision, which also raises the purge horizon that pulls compare against.
 */
#include "sync/team_schema.h"

namespace velquo {
namespace {

// Version 1. Rights live in the row-level security policies below; the tables' owner (the role
// that ran init) bypasses them as any owner does, so members log in as roles of their own.
// Writes are plain statements under those policies; triggers stamp each written row with the
// transaction's revision, its author and time, and keep the history.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE velquo.members (
  name name PRIMARY KEY,
  role text NOT NULL CHECK (role IN ('admin', 'editor', 'agent'))
);

-- The member role of `who` (callers pass current_user); NULL for a non-member. It reads the
-- members table as its owner, so the policies that call it do not call themselves.
CREATE FUNCTION velquo.role_of(who name) RETURNS text
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, velquo
  AS $$ SELECT role FROM velquo.members WHERE name = who $$;

-- One row: the last revision given out. Its row lock orders the writing transactions: a second
-- writer waits until the first commits, so revisions become visible in their order.
CREATE TABLE velquo.revision_counter (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  revision bigint NOT NULL,
  xact bigint
);
INSERT INTO velquo.revision_counter (revision) VALUES (0);

-- The lowest revision whose tombstones are still kept.
CREATE TABLE velquo.purge_horizon (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  revision bigint NOT NULL
);
INSERT INTO velquo.purge_horizon (revision) VALUES (0);

-- The calling transaction's revision: bumped on its first write, then the same. The payload of
-- the notification is only the number: every user of the server may see it.
CREATE FUNCTION velquo.transaction_revision() RETURNS bigint
  LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, velquo
  AS $$
DECLARE
  r bigint;
BEGIN
  UPDATE velquo.revision_counter SET revision = revision + 1, xact = txid_current()
    WHERE xact IS DISTINCT FROM txid_current() RETURNING revision INTO r;
  IF FOUND THEN
    PERFORM pg_notify('velquo_team', r::text);
  ELSE
    SELECT revision INTO r FROM velquo.revision_counter;
  END IF;
  RETURN r;
END $$;

CREATE TABLE velquo.categories (
  uuid uuid PRIMARY KEY,
  title text NOT NULL,
  deleted boolean NOT NULL DEFAULT false,
  revision bigint NOT NULL DEFAULT 0,
  author name NOT NULL DEFAULT current_user,
  changed_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX ON velquo.categories (revision);

CREATE TABLE velquo.phrases (
  uuid uuid PRIMARY KEY,
  category uuid NOT NULL REFERENCES velquo.categories,
  title text NOT NULL,
  content text NOT NULL,
  attachments jsonb NOT NULL DEFAULT '[]' CHECK (jsonb_typeof(attachments) = 'array'),
  deleted boolean NOT NULL DEFAULT false,
  revision bigint NOT NULL DEFAULT 0,
  author name NOT NULL DEFAULT current_user,
  changed_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX ON velquo.phrases (revision);
CREATE INDEX ON velquo.phrases (category);

-- Categories whose phrases an editor may change.
CREATE TABLE velquo.grants (
  member name NOT NULL REFERENCES velquo.members,
  category uuid NOT NULL REFERENCES velquo.categories,
  PRIMARY KEY (member, category)
);

CREATE TABLE velquo.history (
  id bigserial PRIMARY KEY,
  kind text NOT NULL,
  uuid uuid NOT NULL,
  revision bigint NOT NULL,
  author name NOT NULL,
  changed_at timestamptz NOT NULL,
  old_values jsonb,
  new_values jsonb NOT NULL
);
CREATE INDEX ON velquo.history (uuid, revision);

-- Pushed operations and their first answer.
CREATE TABLE velquo.applied_ops (
  op_id uuid PRIMARY KEY,
  member name NOT NULL DEFAULT current_user,
  status text NOT NULL CHECK (status IN ('applied', 'refused')),
  revision bigint NOT NULL DEFAULT 0,
  reason text NOT NULL DEFAULT ''
);

CREATE TABLE velquo.attachments (
  sha256 text PRIMARY KEY CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  name text NOT NULL,
  size bigint NOT NULL,
  bytes bytea NOT NULL,
  uploaded_by name NOT NULL DEFAULT current_user,
  CHECK (octet_length(bytes) <= 20971520),
  CHECK (size = octet_length(bytes)),
  CONSTRAINT bytes_match_sha256 CHECK (sha256 = encode(sha256(bytes), 'hex'))
);

CREATE TABLE velquo.usage (
  day date NOT NULL,
  phrase uuid NOT NULL REFERENCES velquo.phrases,
  agent name NOT NULL DEFAULT current_user,
  uses bigint NOT NULL CHECK (uses >= 0),
  PRIMARY KEY (day, phrase, agent)
);
CREATE TABLE velquo.usage_batches (
  batch_id uuid PRIMARY KEY,
  agent name NOT NULL DEFAULT current_user
);

-- Every written row gets the transaction's revision and the writer's name: what a client sends
-- for these never counts.
CREATE FUNCTION velquo.stamp_row() RETURNS trigger
  LANGUAGE plpgsql SET search_path = pg_catalog, velquo
  AS $$
BEGIN
  NEW.revision := velquo.transaction_revision();
  NEW.author := current_user;
  NEW.changed_at := now();
  RETURN NEW;
END $$;

-- Runs as the owner: members cannot write history themselves.
CREATE FUNCTION velquo.keep_history() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, velquo
  AS $$
BEGIN
  INSERT INTO velquo.history (kind, uuid, revision, author, changed_at, old_values, new_values)
  VALUES (TG_ARGV[0], NEW.uuid, NEW.revision, NEW.author, NEW.changed_at,
          CASE WHEN TG_OP = 'UPDATE' THEN to_jsonb(OLD) END, to_jsonb(NEW));
  RETURN NULL;
END $$;

-- A phrase may name only files already uploaded.
CREATE FUNCTION velquo.check_attachments() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, velquo
  AS $$
DECLARE
  missing text;
BEGIN
  SELECT a->>'sha256' INTO missing FROM jsonb_array_elements(NEW.attachments) a
    WHERE NOT EXISTS (SELECT 1 FROM velquo.attachments s WHERE s.sha256 = a->>'sha256')
    LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'attachment % was not uploaded', missing USING ERRCODE = '23503';
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER a_stamp BEFORE INSERT OR UPDATE ON velquo.categories
  FOR EACH ROW EXECUTE FUNCTION velquo.stamp_row();
CREATE TRIGGER a_stamp BEFORE INSERT OR UPDATE ON velquo.phrases
  FOR EACH ROW EXECUTE FUNCTION velquo.stamp_row();
CREATE TRIGGER b_attachments BEFORE INSERT OR UPDATE ON velquo.phrases
  FOR EACH ROW EXECUTE FUNCTION velquo.check_attachments();
CREATE TRIGGER history AFTER INSERT OR UPDATE ON velquo.categories
  FOR EACH ROW EXECUTE FUNCTION velquo.keep_history('category');
CREATE TRIGGER history AFTER INSERT OR UPDATE ON velquo.phrases
  FOR EACH ROW EXECUTE FUNCTION velquo.keep_history('phrase');

-- Forgets tombstones below `keep_from` (admins: the login role, as a definer cannot see its
-- caller's current_user).
CREATE FUNCTION velquo.purge_tombstones(keep_from bigint) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, velquo
  AS $$
BEGIN
  IF velquo.role_of(session_user) IS DISTINCT FROM 'admin' THEN
    RAISE EXCEPTION 'only a team admin may purge' USING ERRCODE = '42501';
  END IF;
  DELETE FROM velquo.usage u USING velquo.phrases p
    WHERE u.phrase = p.uuid AND p.deleted AND p.revision < keep_from;
  DELETE FROM velquo.phrases WHERE deleted AND revision < keep_from;
  DELETE FROM velquo.grants g USING velquo.categories c
    WHERE g.category = c.uuid AND c.deleted AND c.revision < keep_from;
  DELETE FROM velquo.categories c WHERE deleted AND revision < keep_from
    AND NOT EXISTS (SELECT 1 FROM velquo.phrases p WHERE p.category = c.uuid);
  UPDATE velquo.purge_horizon SET revision = greatest(revision, keep_from);
END $$;

-- Rights. Nothing is deleted by members: a delete is a tombstone.
REVOKE ALL ON ALL TABLES IN SCHEMA velquo FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA velquo FROM PUBLIC;
GRANT USAGE ON SCHEMA velquo TO PUBLIC;
GRANT EXECUTE ON FUNCTION velquo.role_of(name), velquo.transaction_revision(),
  velquo.stamp_row(), velquo.purge_tombstones(bigint) TO PUBLIC;
GRANT SELECT ON velquo.members, velquo.revision_counter, velquo.purge_horizon,
  velquo.categories, velquo.phrases, velquo.grants, velquo.history, velquo.applied_ops,
  velquo.attachments, velquo.usage, velquo.usage_batches TO PUBLIC;
GRANT INSERT, UPDATE ON velquo.members, velquo.categories, velquo.phrases, velquo.usage
  TO PUBLIC;
GRANT INSERT ON velquo.grants, velquo.applied_ops, velquo.attachments, velquo.usage_batches
  TO PUBLIC;

ALTER TABLE velquo.members ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.revision_counter ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.purge_horizon ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.categories ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.phrases ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.grants ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.history ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.applied_ops ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.attachments ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.usage ENABLE ROW LEVEL SECURITY;
ALTER TABLE velquo.usage_batches ENABLE ROW LEVEL SECURITY;

CREATE POLICY read ON velquo.members FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.members FOR INSERT
  WITH CHECK ((SELECT velquo.role_of(current_user)) = 'admin');
CREATE POLICY change ON velquo.members FOR UPDATE
  USING ((SELECT velquo.role_of(current_user)) = 'admin');

CREATE POLICY read ON velquo.revision_counter FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY read ON velquo.purge_horizon FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);

CREATE POLICY read ON velquo.categories FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.categories FOR INSERT
  WITH CHECK ((SELECT velquo.role_of(current_user)) = 'admin');
CREATE POLICY change ON velquo.categories FOR UPDATE
  USING ((SELECT velquo.role_of(current_user)) = 'admin');

-- An editor's grant must cover the phrase's category before and after the change.
CREATE POLICY read ON velquo.phrases FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.phrases FOR INSERT
  WITH CHECK ((SELECT velquo.role_of(current_user)) = 'admin'
    OR ((SELECT velquo.role_of(current_user)) = 'editor' AND EXISTS (
      SELECT 1 FROM velquo.grants g WHERE g.member = current_user AND g.category = phrases.category)));
CREATE POLICY change ON velquo.phrases FOR UPDATE
  USING ((SELECT velquo.role_of(current_user)) = 'admin'
    OR ((SELECT velquo.role_of(current_user)) = 'editor' AND EXISTS (
      SELECT 1 FROM velquo.grants g WHERE g.member = current_user AND g.category = phrases.category)));

CREATE POLICY read ON velquo.grants FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.grants FOR INSERT
  WITH CHECK ((SELECT velquo.role_of(current_user)) = 'admin');

CREATE POLICY read ON velquo.history FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);

CREATE POLICY own ON velquo.applied_ops FOR SELECT USING (member = current_user);
CREATE POLICY add ON velquo.applied_ops FOR INSERT
  WITH CHECK (member = current_user AND (SELECT velquo.role_of(current_user)) IS NOT NULL);

CREATE POLICY read ON velquo.attachments FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.attachments FOR INSERT
  WITH CHECK (uploaded_by = current_user
    AND (SELECT velquo.role_of(current_user)) IN ('admin', 'editor'));

CREATE POLICY read ON velquo.usage FOR SELECT
  USING ((SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY add ON velquo.usage FOR INSERT
  WITH CHECK (agent = current_user AND (SELECT velquo.role_of(current_user)) IS NOT NULL);
CREATE POLICY change ON velquo.usage FOR UPDATE USING (agent = current_user)
  WITH CHECK (agent = current_user);
CREATE POLICY own ON velquo.usage_batches FOR SELECT USING (agent = current_user);
CREATE POLICY add ON velquo.usage_batches FOR INSERT
  WITH CHECK (agent = current_user AND (SELECT velquo.role_of(current_user)) IS NOT NULL);
)sql";

}  // namespace

// In the script, transaction_revision's UPDATE matches the counter row only when xact differs from
// the current transaction id. A transaction's first stamped row moves the revision from, say, 41
// to 42, records the id and sends "42" on velquo_team; its later rows match nothing and read 42
// back. The row lock taken by that UPDATE is held until commit, so a second writer waits. a_stamp
// overwrites revision, author and changed_at on every insert and update, and PostgreSQL fires it
// before b_attachments because it runs triggers of one event in name order.
const std::vector<std::string_view>& TeamSchemaSteps() {
  // keep_history runs after the write and stores to_jsonb of the new row, and of the old row only
  // for an UPDATE, so an insert's entry has NULL old_values. check_attachments fails the write
  // with SQLSTATE 23503, naming the first listed sha256 that has no uploaded row. An upload is
  // refused unless its key is 64 lowercase hex characters equal to the SHA-256 of the bytes, its
  // size equals the byte length, and the bytes stay within the byte cap.
  static const std::vector<std::string_view> steps = {kVersion1};
  // purge_tombstones deletes in reference order: usage rows of old deleted phrases, then those
  // phrases, then grants on old deleted categories, then those categories, but a category goes
  // only when no phrase row, live or deleted, still points at it. The horizon only rises: with it
  // at 100, purge_tombstones(80) removes tombstones below 80 and leaves the horizon at 100. The
  // phrase UPDATE policy gives only USING, which PostgreSQL also applies to the new row.
  return steps;
}

}  // namespace velquo
