// What the program tells the page: its log (info to the console, errors as console errors), the trace lines
// when the page asks for them (a device file the trace option writes to), and the moments the page shows:
// started, first frame, finished, failed.
(function () {
  function line(text) {
    if (/^\[info\]/.test(text)) console.log(text);
    else if (text) console.error(text);
  }
  Module.print = Module.print || function (text) { console.log(text); };
  Module.printErr = Module.printErr || line;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // One trace line a frame goes to window.velmoraTrace(text) when the page defines it.
    var pending = '';
    var decoder = new TextDecoder();
    var device = FS.makedev(64, 0);
    FS.registerDevice(device, {
      open: function () {},
      close: function () {},
      read: function () { return 0; },
      write: function (stream, buffer, offset, length) {
        pending += decoder.decode(buffer.subarray(offset, offset + length), {stream: true});
        var end;
        while ((end = pending.indexOf('\n')) >= 0) {
          var text = pending.slice(0, end);
          pending = pending.slice(end + 1);
          if (typeof window !== 'undefined' && window.velmoraTrace) window.velmoraTrace(text);
        }
        return length;
      }
    });
    FS.mkdev('/dev/velmora-trace', device);
  });
})();
