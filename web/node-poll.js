// poll() for ladder-calc under Node. The files that NODERAWFS opens carry no
// poll of their own, and Node offers no way to look at a pipe or a terminal
// without waiting. So: a regular file is always ready to read; a pipe or a
// terminal is ready only to a caller willing to wait (its read then blocks
// until data or the end comes), and to a caller that only looks (timeout 0)
// it has nothing waiting, which makes the batch flush its answers first.
mergeInto(LibraryManager.library, {
  __syscall_poll: function(fds, nfds, timeout) {
    var nonzero = 0;
    for (var i = 0; i < nfds; i++) {
      var pollfd = fds + {{{ C_STRUCTS.pollfd.__size__ }}} * i;
      var fd = {{{ makeGetValue('pollfd', C_STRUCTS.pollfd.fd, 'i32') }}};
      var events = {{{ makeGetValue('pollfd', C_STRUCTS.pollfd.events, 'i16') }}};
      var mask = {{{ cDefine('POLLNVAL') }}};
      var stream = FS.getStream(fd);
      if (stream) {
        mask = {{{ cDefine('POLLOUT') }}};
        var regular = false;
        try {
          regular = fs.fstatSync(stream.nfd).isFile();
        } catch (e) {
        }
        if (regular || timeout !== 0) mask |= {{{ cDefine('POLLIN') }}};
      }
      mask &= events | {{{ cDefine('POLLERR') }}} | {{{ cDefine('POLLHUP') }}};
      if (mask) nonzero++;
      {{{ makeSetValue('pollfd', C_STRUCTS.pollfd.revents, 'mask', 'i16') }}};
    }
    return nonzero;
  },
});
