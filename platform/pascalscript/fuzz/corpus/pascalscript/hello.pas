begin WriteText('a'); end.
