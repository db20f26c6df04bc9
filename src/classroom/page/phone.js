'use strict';
// The teacher's phone as the scanner: each photo goes to the program as it is, one at a
// time, and the page lists what the program read of it, so that a bad photo is retaken on
// the spot. The code comes with the address in the QR code, after '#', which no request
// carries; the page sends it in a header of its own.
(function () {
  var MaxBytes = 15 * 1024 * 1024;
  var el = function (id) { return document.getElementById(id); };
  var code = '';
  var queue = Promise.resolve();
  var sent = 0;

  function notice(text) {
    el('notice').textContent = text || '';
    el('notice').hidden = !text;
  }

  function start(value) {
    code = value;
    el('enter').hidden = true;
    el('shoot').hidden = false;
  }

  function row(name) {
    var item = document.createElement('li');
    var title = document.createElement('span');
    title.className = 'photo';
    title.textContent = name + ': ';
    var what = document.createElement('span');
    what.className = 'reading';
    what.textContent = 'читаю…';
    item.appendChild(title);
    item.appendChild(what);
    el('rows').appendChild(item);
    return item;
  }

  function tell(item, text, refused) {
    item.querySelector('.reading').textContent = text;
    item.className = refused ? 'refused' : 'read';
  }

  function describe(data) {
    var parts = ['вариант ' + data.variant];
    if (data.pupil) parts.push(data.pupil);
    parts.push('верно ' + data.correct + ' из ' + data.tasks);
    parts.push(data.mark ? 'оценка ' + data.mark : 'без оценки');
    if (data.note) parts.push(data.note);
    return parts.join(', ');
  }

  function send(file, item) {
    if (file.size > MaxBytes)
      return Promise.resolve(tell(item, 'снимок больше 15 МБ: снимите с меньшим разрешением', true));
    return fetch('/api/scan', {
      method: 'POST',
      headers: { 'Content-Type': file.type || 'application/octet-stream', 'X-Zachet-Code': code },
      body: file,
      cache: 'no-store'
    }).then(function (response) {
      return response.json().then(function (data) {
        if (response.ok) {
          tell(item, describe(data), !data.mark);
        } else {
          tell(item, data.error || 'не принят', true);
          if (data.kind === 'wrong-code' || data.kind === 'too-many-attempts') {
            notice(data.error);
            el('enter').hidden = false;
          }
        }
      });
    }, function () {
      tell(item, 'не отправлен: нет связи с компьютером учителя', true);
    });
  }

  el('photos').addEventListener('change', function () {
    var files = Array.prototype.slice.call(el('photos').files);
    el('photos').value = '';
    files.forEach(function (file) {
      sent += 1;
      var item = row('Снимок ' + sent);
      queue = queue.then(function () { return send(file, item); });
    });
    el('sent').textContent = 'Отправлено снимков: ' + sent;
  });

  el('enter').addEventListener('submit', function (event) {
    event.preventDefault();
    notice('');
    start(el('code').value.trim());
  });

  var given = decodeURIComponent(window.location.hash.replace(/^#/, ''));
  if (given) start(given);
  else el('enter').hidden = false;
}());
