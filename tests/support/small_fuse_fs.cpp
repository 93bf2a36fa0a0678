// A FUSE file system for the saving tests: one directory of regular files held in memory,
// 64 KiB in all, that says ENOSPC past that and has no fallocate (EOPNOTSUPP), as a network
// or user-space file system may. Run as: folio-small-fuse MOUNTPOINT (it stays in the
// foreground, single-threaded, until the mount is taken away).
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

// All the bytes every file together may hold; a full disk comes from this.
constexpr size_t Capacity = 64 * 1024;
size_t Used = 0;

struct File {
  std::string Bytes;
  ino_t Inode;
  mode_t Mode;
  uid_t Owner;
  gid_t Group;
  nlink_t Links = 1;
  timespec Modified;
  timespec Changed;
  ~File() { Used -= Bytes.size(); }
};
using FilePtr = std::shared_ptr<File>;

// The directory's names; two names may share one file (a hard link). Files that are open keep
// living in Open after their last name goes, as on a disk.
std::map<std::string, FilePtr> Names;
std::map<uint64_t, FilePtr> Open;
uint64_t NextHandle = 1;
ino_t NextInode = 2;
timespec RootTime;

timespec Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// "/name" to "name"; the root has no name of its own here.
FilePtr Find(const char* path) {
  if (path == nullptr || path[0] != '/') return nullptr;
  const auto at = Names.find(path + 1);
  return at == Names.end() ? nullptr : at->second;
}

// The file an operation is about: by its open handle when there is one (its name may be gone).
FilePtr Target(const char* path, const fuse_file_info* fi) {
  if (fi != nullptr) {
    const auto at = Open.find(fi->fh);
    if (at != Open.end()) return at->second;
  }
  return Find(path);
}

bool IsRoot(const char* path) { return path != nullptr && std::strcmp(path, "/") == 0; }

// Grows or shrinks a file, within the capacity; 0 or -ENOSPC.
int Resize(File& file, size_t length) {
  if (length > file.Bytes.size() && length - file.Bytes.size() > Capacity - Used) return -ENOSPC;
  Used = Used - file.Bytes.size() + length;
  file.Bytes.resize(length, '\0');
  file.Modified = file.Changed = Now();
  return 0;
}

void* Init(fuse_conn_info*, fuse_config* cfg) {
  // Every read and write reaches this program, and no stale size or name is kept by the
  // kernel: the test looks at the files through other names right after writing them.
  cfg->use_ino = 1;
  cfg->direct_io = 1;
  cfg->attr_timeout = 0;
  cfg->entry_timeout = 0;
  cfg->negative_timeout = 0;
  // An open file whose name is removed is gone from the directory at once (no hidden name).
  cfg->hard_remove = 1;
  cfg->nullpath_ok = 1;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
  *st = {};
  if (IsRoot(path)) {
    st->st_ino = 1;
    st->st_mode = S_IFDIR | 0777;
    st->st_nlink = 2;
    st->st_atim = st->st_mtim = st->st_ctim = RootTime;
    return 0;
  }
  const FilePtr file = Target(path, fi);
  if (!file) return -ENOENT;
  st->st_ino = file->Inode;
  st->st_mode = S_IFREG | file->Mode;
  st->st_nlink = file->Links;
  st->st_uid = file->Owner;
  st->st_gid = file->Group;
  st->st_size = static_cast<off_t>(file->Bytes.size());
  st->st_blksize = 4096;
  st->st_blocks = static_cast<blkcnt_t>((file->Bytes.size() + 511) / 512);
  st->st_atim = st->st_mtim = file->Modified;
  st->st_ctim = file->Changed;
  return 0;
}

// The root is the only directory (the path is null for an open one).
int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  fill(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  for (const auto& [name, file] : Names) fill(buf, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

uint64_t Remember(const FilePtr& file) {
  const uint64_t handle = NextHandle++;
  Open[handle] = file;
  return handle;
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
  if (Find(path)) {
    if (fi->flags & O_EXCL) return -EEXIST;
  } else {
    const std::string name = path + 1;
    if (name.empty() || name.find('/') != std::string::npos) return -ENOENT;
    if (name.size() > 255) return -ENAMETOOLONG;
    const fuse_context* who = fuse_get_context();
    const timespec now = Now();
    Names[name] = std::make_shared<File>(File{"", NextInode++, mode & 07777, who->uid, who->gid, 1, now, now});
  }
  const FilePtr file = Find(path);
  if (fi->flags & O_TRUNC) Resize(*file, 0);
  fi->fh = Remember(file);
  return 0;
}

int OpenFile(const char* path, fuse_file_info* fi) {
  const FilePtr file = Find(path);
  if (!file) return -ENOENT;
  if (fi->flags & O_TRUNC) Resize(*file, 0);
  fi->fh = Remember(file);
  return 0;
}

int Release(const char*, fuse_file_info* fi) {
  Open.erase(fi->fh);
  return 0;
}

int Read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return -ENOENT;
  const size_t at = static_cast<size_t>(offset);
  if (at >= file->Bytes.size()) return 0;
  const size_t n = std::min(size, file->Bytes.size() - at);
  std::memcpy(buf, file->Bytes.data() + at, n);
  return static_cast<int>(n);
}

// As a disk does: what fits is written and counted, and only a write of which nothing fits
// fails with ENOSPC.
int Write(const char* path, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return -ENOENT;
  const size_t at = static_cast<size_t>(offset);
  const size_t end = at + size;
  size_t n = size;
  if (end > file->Bytes.size()) {
    // The growth includes any hole between the old end and the offset.
    const size_t grow = end - file->Bytes.size();
    const size_t room = Capacity - Used;
    if (grow > room) {
      if (grow - room >= size) return -ENOSPC;
      n = size - (grow - room);
    }
    if (at + n > file->Bytes.size() && Resize(*file, at + n) != 0) return -ENOSPC;
  }
  std::memcpy(file->Bytes.data() + at, buf, n);
  file->Modified = file->Changed = Now();
  return static_cast<int>(n);
}

int Truncate(const char* path, off_t length, fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return -ENOENT;
  if (length < 0) return -EINVAL;
  return Resize(*file, static_cast<size_t>(length));
}

int Unlink(const char* path) {
  const FilePtr file = Find(path);
  if (!file) return -ENOENT;
  --file->Links;
  file->Changed = Now();
  Names.erase(path + 1);
  return 0;
}

int Rename(const char* from, const char* to, unsigned int flags) {
  const FilePtr file = Find(from);
  if (!file) return -ENOENT;
  if (flags & ~RENAME_NOREPLACE) return -EINVAL;
  const FilePtr there = Find(to);
  if (there && (flags & RENAME_NOREPLACE)) return -EEXIST;
  if (there == file) return 0;
  if (there) --there->Links;
  Names.erase(from + 1);
  Names[to + 1] = file;
  file->Changed = Now();
  return 0;
}

int Link(const char* from, const char* to) {
  const FilePtr file = Find(from);
  if (!file) return -ENOENT;
  if (Find(to)) return -EEXIST;
  Names[to + 1] = file;
  ++file->Links;
  file->Changed = Now();
  return 0;
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return IsRoot(path) ? -EPERM : -ENOENT;
  file->Mode = mode & 07777;
  file->Changed = Now();
  return 0;
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return IsRoot(path) ? -EPERM : -ENOENT;
  if (uid != static_cast<uid_t>(-1)) file->Owner = uid;
  if (gid != static_cast<gid_t>(-1)) file->Group = gid;
  file->Changed = Now();
  return 0;
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* fi) {
  const FilePtr file = Target(path, fi);
  if (!file) return IsRoot(path) ? 0 : -ENOENT;
  file->Modified = times == nullptr || times[1].tv_nsec == UTIME_NOW ? Now() : times[1];
  file->Changed = Now();
  return 0;
}

// Everything is in memory: there is nothing further to flush.
int Fsync(const char*, int, fuse_file_info*) { return 0; }

// The point of this file system: no reservation of space.
int Fallocate(const char*, int, off_t, off_t, fuse_file_info*) { return -EOPNOTSUPP; }

int StatFs(const char*, struct statvfs* st) {
  *st = {};
  st->f_bsize = st->f_frsize = 1;
  st->f_blocks = Capacity;
  st->f_bfree = st->f_bavail = Capacity - Used;
  st->f_namemax = 255;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
    return 2;
  }
  RootTime = Now();
  fuse_operations ops = {};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.create = Create;
  ops.open = OpenFile;
  ops.release = Release;
  ops.read = Read;
  ops.write = Write;
  ops.truncate = Truncate;
  ops.unlink = Unlink;
  ops.rename = Rename;
  ops.link = Link;
  ops.chmod = Chmod;
  ops.chown = Chown;
  ops.utimens = Utimens;
  ops.fsync = Fsync;
  ops.fsyncdir = Fsync;
  ops.fallocate = Fallocate;
  ops.statfs = StatFs;
  // Foreground, one thread (the tables above have no locks), named for mount's listing.
  char prog[] = "folio-small-fuse";
  char fg[] = "-f";
  char single[] = "-s";
  char o[] = "-o";
  char names[] = "fsname=folio-small,subtype=small";
  char* args[] = {prog, fg, single, o, names, argv[1], nullptr};
  return fuse_main(6, args, &ops, nullptr);
}
