'use strict';
// The pupil's page: it shows what the server sends and sends the pupil's choices back.
// The server keeps the test, the clock and the mark; the page keeps only the token.
(function () {
  var TokenKey = 'zachet.token';
  var el = function (id) { return document.getElementById(id); };
  var current = null;
  var queue = Promise.resolve();
  var secondsLeft = null;
  var review = [];
  var reviewAt = 0;

  function token() {
    try { return window.localStorage.getItem(TokenKey); } catch (e) { return null; }
  }
  function keepToken(value) {
    try {
      if (value) window.localStorage.setItem(TokenKey, value);
      else window.localStorage.removeItem(TokenKey);
    } catch (e) { /* a private window keeps nothing: a reload asks to join again */ }
  }

  function notice(text) {
    el('notice').textContent = text || '';
    el('notice').hidden = !text;
  }

  function show(section) {
    ['join', 'test', 'finish'].forEach(function (id) { el(id).hidden = id !== section; });
  }

  function wait(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  // One request at a time, in order; a dropped connection is tried again until it answers.
  function call(route, body) {
    var attempt = function () {
      return fetch('/api/' + route, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
        cache: 'no-store'
      }).then(function (response) {
        return response.json().then(function (data) {
          notice('');
          return { status: response.status, body: data };
        });
      }, function () {
        notice('Нет связи с компьютером учителя. Повторяю…');
        return wait(2000).then(attempt);
      });
    };
    var result = queue.then(attempt);
    queue = result.catch(function () {});
    return result;
  }

  function withToken(fields) {
    var body = { token: token() };
    Object.keys(fields || {}).forEach(function (k) { body[k] = fields[k]; });
    return body;
  }

  function handle(reply) {
    if (reply.status === 200) {
      render(reply.body);
    } else if (reply.body.kind === 'ended') {
      // The class has ended: the result and its review are still there to see.
      var text = reply.body.error;
      call('state', withToken()).then(function (state) {
        handle(state);
        notice(text);
      });
    } else if (reply.body.kind === 'wrong-code') {
      // A code taken from an old QR code: the field comes back to be typed.
      el('codeField').hidden = false;
      notice(reply.body.error);
    } else if (reply.body.kind === 'unknown-token') {
      keepToken(null);
      show('join');
      notice(reply.body.error);
    } else {
      notice(reply.body.error || 'Ошибка.');
    }
  }

  function clockText(seconds) {
    var m = Math.floor(seconds / 60);
    var s = seconds % 60;
    return (m < 10 ? '0' : '') + m + ':' + (s < 10 ? '0' : '') + s;
  }

  function tickClock() {
    if (secondsLeft === null || !current || current.status !== 'question') return;
    secondsLeft -= 1;
    if (current.showClock) el('clock').textContent = clockText(Math.max(secondsLeft, 0));
    if (secondsLeft <= 0) {
      secondsLeft = null;
      call('state', withToken()).then(handle);
    }
  }

  function chosenSlots() {
    var slots = [];
    Array.prototype.forEach.call(el('answers').querySelectorAll('input'), function (input) {
      if (input.checked) slots.push(Number(input.value));
    });
    return slots;
  }

  function renderQuestion(s) {
    show('test');
    el('number').textContent = 'Вопрос ' + s.number + ' из ' + s.count;
    el('several').hidden = !s.multiple;
    el('question').textContent = s.question;
    var picture = el('picture');
    if (s.picture) {
      picture.src = '/api/picture/' + s.picture;
      picture.hidden = false;
    } else {
      picture.removeAttribute('src');
      picture.hidden = true;
    }
    var answers = el('answers');
    var sameQuestion = answers.dataset.number === String(s.number);
    if (!sameQuestion) {
      answers.textContent = '';
      answers.dataset.number = String(s.number);
      s.answers.forEach(function (text, i) {
        var label = document.createElement('label');
        var input = document.createElement('input');
        input.type = s.multiple ? 'checkbox' : 'radio';
        input.name = 'answer';
        input.value = String(i + 1);
        input.addEventListener('change', function () {
          el('next').disabled = true;
          call('answer', withToken({ number: s.number, choice: chosenSlots() })).then(handle);
        });
        var span = document.createElement('span');
        span.textContent = text;
        label.appendChild(input);
        label.appendChild(span);
        answers.appendChild(label);
      });
    }
    Array.prototype.forEach.call(answers.querySelectorAll('input'), function (input) {
      input.checked = s.chosen.indexOf(Number(input.value)) >= 0;
    });
    el('next').disabled = !s.answered;
    if (typeof s.secondsLeft === 'number') {
      secondsLeft = s.secondsLeft;
      el('clock').hidden = !s.showClock;
      if (s.showClock) el('clock').textContent = s.clock || clockText(secondsLeft);
    } else {
      secondsLeft = null;
      el('clock').hidden = true;
    }
  }

  function showReviewItem() {
    el('review').hidden = false;
    if (reviewAt >= review.length) {
      el('reviewHeading').textContent = '';
      el('reviewQuestion').textContent = 'Всё';
      el('reviewPicture').hidden = true;
      el('reviewAnswers').textContent = '';
      el('reviewNext').hidden = true;
      return;
    }
    var item = review[reviewAt];
    reviewAt += 1;
    el('reviewHeading').textContent = 'Вопрос, на который вы неправильно ответили';
    el('reviewQuestion').textContent = item.question;
    var picture = el('reviewPicture');
    if (item.picture) {
      picture.src = '/api/picture/' + item.picture;
      picture.hidden = false;
    } else {
      picture.hidden = true;
    }
    var list = el('reviewAnswers');
    list.textContent = '';
    // Every answer as it was shown: the right ones green, the pupil's wrong choice marked,
    // so that the pupil sees both side by side.
    (item.options || []).forEach(function (option) {
      var li = document.createElement('li');
      li.textContent = option.text;
      var notes = [];
      if (option.right) notes.push('верный ответ');
      if (option.chosen) notes.push('ваш ответ');
      if (notes.length) {
        var note = document.createElement('span');
        note.className = 'note';
        note.textContent = notes.join(', ');
        li.appendChild(note);
      }
      li.className = option.right ? 'right' : option.chosen ? 'wrong' : '';
      list.appendChild(li);
    });
    el('reviewNext').hidden = false;
  }

  function renderFinish(s) {
    var first = !current || current.status !== 'finished';
    show('finish');
    secondsLeft = null;
    el('mark').textContent = s.mark;
    el('timeUp').hidden = !s.timeUp;
    el('praise').hidden = s.mark !== '5';
    el('score').textContent = 'верно ' + s.correct + ' из ' + s.count;
    el('score').hidden = typeof s.correct !== 'number';
    if (!first) return;
    el('review').hidden = true;
    el('reviewNext').hidden = true;
    call('result', withToken()).then(function (reply) {
      if (reply.status !== 200) return handle(reply);
      review = reply.body.review || [];
      reviewAt = 0;
      // As at the computer: any mark but 5 opens on the first wrong answer.
      if (reply.body.mark !== '5') showReviewItem();
    });
  }

  function render(s) {
    if (s.token) keepToken(s.token);
    if (s.status === 'question') renderQuestion(s);
    else if (s.status === 'finished') renderFinish(s);
    current = s;
  }

  function join(confirmed) {
    var body = { code: el('code').value.trim(), name: el('name').value };
    if (confirmed) body.confirmUnstorable = true;
    // A run of this name in the class is taken up again only with its own token.
    if (token()) body.token = token();
    el('enter').disabled = true;
    call('join', body).then(function (reply) {
      el('enter').disabled = false;
      // Letters the journal cannot hold may be kept as "?"; a control character may not.
      if (reply.status === 409 && reply.body.kind === 'unstorable-name' && reply.body.unstorable) {
        if (window.confirm(reply.body.error)) join(true);
        return;
      }
      handle(reply);
    });
  }

  // The QR code of the class window carries the class code after "#", which the browser
  // never sends: a phone that scans it asks only the name. The code leaves the address bar
  // at once, so that neither a bookmark nor a shared screen shows it.
  function takeCodeFromAddress() {
    var found = /^#(?:code=)?(\d{6})$/.exec(window.location.hash) ||
        /[?&]code=(\d{6})(?:&|$)/.exec(window.location.search);
    if (!found) return;
    el('code').value = found[1];
    el('codeField').hidden = true;
    try {
      window.history.replaceState(null, '', window.location.pathname);
    } catch (e) { /* the address keeps the code; nothing else depends on it */ }
  }

  function start() {
    el('join').addEventListener('submit', function (event) {
      event.preventDefault();
      join(false);
    });
    el('next').addEventListener('click', function () {
      if (!current || current.status !== 'question') return;
      el('next').disabled = true;
      call('next', withToken({ number: current.number })).then(handle);
    });
    el('reviewNext').addEventListener('click', showReviewItem);
    el('leave').addEventListener('click', function () {
      keepToken(null);
      current = null;
      el('answers').dataset.number = '';
      show('join');
    });
    takeCodeFromAddress();
    setInterval(tickClock, 1000);
    // A phone that slept or a tab brought back asks where its run stands.
    document.addEventListener('visibilitychange', function () {
      if (!document.hidden && token() && current && current.status === 'question')
        call('state', withToken()).then(handle);
    });
    if (token()) call('state', withToken()).then(handle);
    else show('join');
  }

  start();
}());
