/*
 * Writes, reads and creates files and folders with plain POSIX calls, reporting failures as text
 * with the errno message. The writer needs its target folder to exist, so a caller with a new
 * folder runs MakeFolders first. Calls interrupted by a signal while reading or writing are
 * repeated.
 */
#include "engine/platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace engine::platform {

// Must run before close or unlink, which may overwrite errno.
static std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
static std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string WriteFileAtomically(const std::string& path, std::string_view data) {
    // Unique per process and call, so two writers never share a temporary.
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    // Only the owner may read or write the file, and the rename carries this mode over to path.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("cannot create " + tmp);
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take less than asked: 60 of 100 bytes leaves 40, starting at p + 60.
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            std::string e = Errno("cannot write " + tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return e;
        }
        p += w;
        left -= size_t(w);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        std::string e = Errno("cannot sync " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return e;
    }
    // close can still report a delayed write error, so path is not replaced until it succeeds.
    if (::close(fd) != 0) {
        std::string e = Errno("cannot close " + tmp);
        ::unlink(tmp.c_str());
        return e;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string e = Errno("cannot replace " + path);
        ::unlink(tmp.c_str());
        return e;
    }
    // The rename itself must reach the disk, or a power cut could bring the old file back.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open the folder does not count as an error.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Errno("cannot open " + path);
        return false;
    }
    // A failed open leaves out untouched; a failed read leaves the bytes read so far.
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            if (error) *error = Errno("cannot read " + path);
            ::close(fd);
            return false;
        }
        if (r == 0) break;
        out.append(buf, size_t(r));
    }
    ::close(fd);
    return true;
}

std::string MakeFolders(const std::string& path) {
    if (path.empty()) return "empty folder name";
    // Makes each prefix in turn: "/a/b" creates "/a", then "/a/b". Starting at 1 skips the leading
    // slash.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Errno("cannot create folder " + part);
    }
    // EEXIST also covers a plain file of that name, so the end result is checked.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path + " is not a folder";
    return {};
}

}  // namespace engine::platform
