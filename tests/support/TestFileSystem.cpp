// SPDX-License-Identifier: GPL-3.0-or-later
// A FUSE file system for the tests, passing everything through to a backing folder, with two
// faults a user's file systems have:
//
//   test_fuse_fs --backing DIR [--chmod-error ENOSYS|EPERM|EOPNOTSUPP] [--stall NAME] MOUNTPOINT
//
// --chmod-error: chmod fails with that error and chown with EPERM, as on FAT and exFAT (the
// kernel's drivers say EPERM, FUSE ones ENOSYS) and on some network shares.
// --stall: a read of a file named NAME never answers, until SIGUSR1 lets every such read go
// on; each one prints "stalled" on stdout when it begins. The file system prints "mounted"
// once the kernel has mounted it, and runs until it is unmounted (or SIGTERM).

#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string backing;
int chmodError = 0;
std::string stallName;
sem_t released;
volatile sig_atomic_t releasedAll = 0;

std::string real(const char* path) { return backing + path; }

int result(int value) { return value < 0 ? -errno : value; }

void onRelease(int)
{
    releasedAll = 1;
    sem_post(&released);
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void* onInit(fuse_conn_info*, fuse_config* config)
{
    // What the backing folder holds is what the mount shows at once.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    std::printf("mounted\n");
    std::fflush(stdout);
    return nullptr;
}

int onGetattr(const char* path, struct stat* st, fuse_file_info*)
{
    return result(::lstat(real(path).c_str(), st));
}

int onReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags)
{
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int onOpen(const char* path, fuse_file_info* info)
{
    const int fd = ::open(real(path).c_str(), info->flags);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int onCreate(const char* path, mode_t mode, fuse_file_info* info)
{
    const int fd = ::open(real(path).c_str(), info->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int onRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (!stallName.empty() && stallName == baseName(path)) {
        std::printf("stalled\n");
        std::fflush(stdout);
        while (!releasedAll)
            sem_wait(&released);
        sem_post(&released); // the next stalled read goes on too
    }
    return result(int(::pread(int(info->fh), buffer, size, offset)));
}

int onWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    return result(int(::pwrite(int(info->fh), buffer, size, offset)));
}

int onRelease(const char*, fuse_file_info* info) { return result(::close(int(info->fh))); }

int onFsync(const char*, int dataOnly, fuse_file_info* info)
{
    const int fd = int(info->fh);
    return result(dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

int onUnlink(const char* path) { return result(::unlink(real(path).c_str())); }
int onRmdir(const char* path) { return result(::rmdir(real(path).c_str())); }
int onMkdir(const char* path, mode_t mode) { return result(::mkdir(real(path).c_str(), mode)); }

int onRename(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0)
        return -EINVAL;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int onTruncate(const char* path, off_t size, fuse_file_info* info)
{
    if (info)
        return result(::ftruncate(int(info->fh), size));
    return result(::truncate(real(path).c_str(), size));
}

int onChmod(const char* path, mode_t mode, fuse_file_info*)
{
    if (chmodError != 0)
        return -chmodError;
    return result(::chmod(real(path).c_str(), mode));
}

int onChown(const char* path, uid_t uid, gid_t gid, fuse_file_info*)
{
    if (chmodError != 0)
        return -EPERM;
    return result(::lchown(real(path).c_str(), uid, gid));
}

int onUtimens(const char* path, const timespec times[2], fuse_file_info*)
{
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int onStatfs(const char* path, struct statvfs* st)
{
    return result(::statvfs(real(path).c_str(), st));
}

int errorNamed(const std::string& name)
{
    if (name == "ENOSYS")
        return ENOSYS;
    if (name == "EPERM")
        return EPERM;
    if (name == "EOPNOTSUPP")
        return EOPNOTSUPP;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mountPoint;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--backing" && i + 1 < argc)
            backing = argv[++i];
        else if (arg == "--chmod-error" && i + 1 < argc)
            chmodError = errorNamed(argv[++i]);
        else if (arg == "--stall" && i + 1 < argc)
            stallName = argv[++i];
        else
            mountPoint = arg;
    }
    if (backing.empty() || mountPoint.empty()) {
        std::fprintf(stderr, "usage: test_fuse_fs --backing DIR [--chmod-error E] [--stall NAME] "
                             "MOUNTPOINT\n");
        return 2;
    }
    sem_init(&released, 0, 0);
    std::signal(SIGUSR1, onRelease);

    fuse_operations ops{};
    ops.getattr = onGetattr;
    ops.mkdir = onMkdir;
    ops.unlink = onUnlink;
    ops.rmdir = onRmdir;
    ops.rename = onRename;
    ops.chmod = onChmod;
    ops.chown = onChown;
    ops.truncate = onTruncate;
    ops.open = onOpen;
    ops.read = onRead;
    ops.write = onWrite;
    ops.statfs = onStatfs;
    ops.release = onRelease;
    ops.fsync = onFsync;
    ops.readdir = onReaddir;
    ops.init = onInit;
    ops.create = onCreate;
    ops.utimens = onUtimens;

    std::vector<char*> fuseArgs = {argv[0],
                                   const_cast<char*>("-f"),
                                   const_cast<char*>("-o"),
                                   const_cast<char*>("fsname=sleevium-test,subtype=sleevium-test"),
                                   mountPoint.data(),
                                   nullptr};
    return fuse_main(int(fuseArgs.size()) - 1, fuseArgs.data(), &ops, nullptr);
}
